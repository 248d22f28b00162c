# speech lexicon: unit names in unit order, then WORD<TAB>UNITS per pronunciation
units sil r` i N g o s a k u n e t k_j o: j m w h s\ t_s d u~ C p\ d_z\ p N\ b t_s\ g_j n_j z b_j i: a:
りんご	r` i N g o
さくら	s a k u r` a
いぬ	i n u
ねこ	n e k o
とうきょう	t o u k_j o u
おおさか	o: s a k a
やま	j a m a
かわ	k a w a
うみ	u m i
そら	s o r` a
ほし	h o s\ i
つき	t_s u k i
たいよう	t a i j o u
くるま	k u r` u m a
でんしゃ	d e u~ s\ a
ひこうき	C i k o u k i
ふね	p\ u n e
じてんしゃ	d_z\ i t e u~ s\ a
えんぴつ	e u~ p i t_s u
ほん	h o N\
つくえ	t_s u k u e
いす	i s u
まど	m a d o
とけい	t o k e i
めがね	m e g a n e
かさ	k a s a
くつ	k u t_s u
ぼうし	b o u s\ i
てがみ	t e g a m i
しんぶん	s\ i u~ b u N\
ばなな	b a n a n a
みかん	m i k a N\
すいか	s u i k a
ぶどう	b u d o u
いちご	i t_s\ i g o
もも	m o m o
れもん	r` e m o N\
たまご	t a m a g o
ぎゅうにゅう	g_j u u n_j u u
おちゃ	o t_s\ a
こおり	k o: r` i
ゆき	j u k i
あめ	a m e
かぜ	k a z e
かみなり	k a m i n a r` i
はな	h a n a
き	k i
もり	m o r` i
しま	s\ i m a
はし	h a s\ i
みち	m i t_s\ i
えき	e k i
がっこう	g a k k o u
びょういん	b_j o u i N\
としょかん	t o s\ o k a N\
こうえん	k o u e N\
ぞう	z o u
きりん	k i r` i N\
らいおん	r` a i o N\
うさぎ	u s a g i
ぺんぎん	p e N g i N\
いるか	i r` u k a
くじら	k u d_z\ i r` a
かめ	k a m e
へび	h e b i
にわとり	n i w a t o r` i
ひつじ	C i t_s u d_z\ i
うま	u m a
ぶた	b u t a
さる	s a r` u
あか	a k a
あお	a o
きいろ	k i: r` o
みどり	m i d o r` i
しろ	s\ i r` o
くろ	k u r` o
いち	i t_s\ i
に	n i
さん	s a N\
よん	j o N\
ご	g o
ろく	r` o k u
なな	n a n a
はち	h a t_s\ i
きゅう	k_j u u
じゅう	d_z\ u u
ひゃく	C a k u
せん	s e N\
まん	m a N\
はい	h a i
いいえ	i: e
パス	p a s u
ふじさん	p\ u d_z\ i s a N\
きょうと	k_j o u t o
なごや	n a g o j a
さっぽろ	s a h p o r` o
ふくおか	p\ u k u o k a
からす	k a r` a s u
すずめ	s u z u m e
とんぼ	t o u~ b o
ちょう	t_s\ o u
かに	k a n i
たこ	t a k o
いか	i k a
にんじん	n i u~ d_z\ i N\
だいこん	d a i k o N\
きゃべつ	k_j a b e t_s u
とまと	t o m a t o
なす	n a s u
ぴあの	p i a n o
ぎたあ	g i t a:
たいこ	t a i k o
