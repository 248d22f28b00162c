# speech lexicon: unit names in unit order, then WORD<TAB>UNITS per pronunciation
units sil a p @L E l b a# n A: @ V tS r I2 i 0 I dZ O2 m g eI i: w O: t 3 t# k f d z aI aI@ N O@ s h S aU w# 3: VR e@ oU A@ v j ; u: T t[ o@ aI2 aa @- ? n-
apple	a p @L
apple	a p E l
banana	b a# n A: n @
banana	b a# n A: n V
banana	b a# n A: n a#
banana	b a# n a n @
cherry	tS E r I2
cherry	tS E r i
orange	0 r I n dZ
orange	O2 r I n dZ
lemon	l E m 0 n
lemon	l E m @ n
grape	g r eI p
melon	m E l 0 n
melon	m E l @ n
peach	p i: tS
water	w O: t 3
water	w O: t a#
water	w O: t# 3
coffee	k 0 f I2
coffee	k 0 f i
coffee	k O2 f i
bread	b r E d
butter	b V t 3
butter	b V t a#
butter	b V t# 3
cheese	tS i: z
chicken	tS I k I n
rabbit	r a b I t
tiger	t aI g 3
tiger	t aI g a#
lion	l aI@ n
zebra	z E b r @
zebra	z E b r V
zebra	z E b r a#
zebra	z i: b r @
monkey	m V N k I2
monkey	m V N k i
horse	O@ s
horse	h O@ r s
horse	h O@ s
sheep	S i: p
mouse	m aU s
elephant	E l I f @ n t
elephant	E l I f a# n t
dolphin	d 0 l f @ n
dolphin	d 0 l f I n
whale	w eI l
whale	w# eI l
turtle	t 3: t @L
turtle	t 3: t E l
turtle	t 3: t# @L
turtle	t VR t @L
snake	s n eI k
eagle	i: g @L
eagle	i: g E l
pencil	p E n s @L
paper	p eI p 3
paper	p eI p a#
table	t eI b @L
chair	tS e@
chair	tS e@ r
window	w I n d oU
garden	g A@ d @ n
garden	g A@ r d @ n
river	r I v 3
river	r I v a#
mountain	m aU n t I n
ocean	oU S @ n
island	aI l @ n d
forest	f 0 r I s t
forest	f O: r I s t
desert	d E z 3 t
summer	s V m 3
summer	s V m a#
winter	w I n t 3
winter	w I n t a#
spring	s p r I N
autumn	O: t V m
autumn	O: t# V m
morning	m O@ n I N
morning	m O@ n I n
morning	m O@ r n I N
evening	i: v n I N
evening	i: v n I n
yellow	j E l oU
purple	p 3: p @L
purple	p 3: p E l
purple	p VR p @L
silver	s I l v 3
silver	s I l v a#
golden	g oU l d @ n
london	l V n d 0 n
london	l V n d @ n
paris	p a r I s
tokyo	t oU k I ; oU
tokyo	t oU k I oU
berlin	b 3: l I n
berlin	b VR l I n
madrid	m @ d r I d
rome	r oU m
one	w 0 n
one	w V n
two	t u:
three	T r i:
three	t[ r i:
four	f O@
four	f o@
four	f o@ r
five	f aI v
five	f aI2 v
six	s I k s
seven	s E v @ n
eight	eI t
nine	n aI n
ten	t E n
yes	j E s
no	n oU
pass	p aa s
music	m j u: z I k
doctor	d 0 k t 3
doctor	d 0 k t a#
doctor	d 0 k t o@
teacher	t i: tS 3
teacher	t i: tS a#
potato	p @ t eI t oU
potato	p @ t eI t# oU
tomato	t @ m A: t oU
tomato	t @ m eI t# oU
carrot	k a r @ t
guitar	g I t A@
guitar	g I t A@ r
piano	p i ; a n oU
piano	p i a n oU
violin	v aI@ l @ n
violin	v aI@ l I n
camera	k a m @- r @
camera	k a m @- r V
camera	k a m @- r a#
rocket	r 0 k I2 t
planet	p l a n I2 t
pirate	p aI r @ t
castle	k aa s @L
castle	k aa s E l
dragon	d r a g @ n
wizard	w I z 3 d
jacket	dZ a k I2 t
pocket	p 0 k I2 t
bottle	b 0 t @L
bottle	b 0 t E l
bottle	b 0 t# @L
kitten	k I ? n-
kitten	k I t @ n
puppy	p V p I2
puppy	p V p i
candle	k a n d @L
candle	k a n d E l
ladder	l a d 3
ladder	l a d a#
