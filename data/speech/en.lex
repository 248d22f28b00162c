# speech lexicon: unit names in unit order, then WORD<TAB>UNITS per pronunciation
units sil s n t I k l r @ d z m p E a I2 3 b eI N i f 0 oU V aI g i: v u: S I# @L w dZ h ; j a# 3: t# tS A@ aU O: o@ T i@ aa U O@ e@ A: r- OI i@3 U@ O2 D aI@ Z @- aI3 t2 ? n- n_ x O A~ l# e l_ O~ @_| C i:: i:_! o @2 w# VR t[ aI2 IR 0+g 0+k 0+l 0+n 0+p 0+t 0^g 0^k 0^l 0^n 0^p 0^t 3+r- 3+sil 3+z 3^r- 3^z ;+@ ;^@ @+b @+l @+m @+n @+r @+s @+sil @+z @L+sil @L+z @L^z @^b @^l @^m @^n @^r @^s @^z E+d E+g E+k E+l E+m E+n E+s E+t E^d E^g E^k E^l E^m E^n E^s E^t I#+d I#+z I#^d I#^z I+; I+N I+S I+d I+f I+g I+k I+l I+m I+n I+p I+s I+t I+v I+z I2+; I2+N I2+d I2+dZ I2+n I2+s I2+sil I2+t I2+z I2^; I2^N I2^d I2^dZ I2^n I2^s I2^t I2^z I^; I^N I^S I^d I^f I^g I^k I^l I^m I^n I^p I^s I^t I^v I^z N+k N+sil N^k O:+l O:^l S+@ S+sil S^@ T+sil U+d U+l U^l V+b V+l V+m V+n V+t V^b V^l V^m V^n V^t a#+b a#+l a#+sil a#^b a#^l a+N a+d a+g a+k a+l a+m a+n a+p aI+m aI+t aI+z aI^m aI^t aI^z aU+n aU+t aU^n aU^t a^N a^d a^g a^k a^l a^m a^n a^p aa+n aa+s aa^n aa^s b+@L b+I b+I2 b+V b+a b+l b+r b^@L b^I b^I2 b^V b^a b^l b^r d+3 d+E d+I d+I# d+I2 d+r d+sil d+z dZ+I2 dZ+sil dZ^I2 d^3 d^E d^I d^I# d^I2 d^r d^z e@+r e@^r eI+k eI+l eI+n eI+t eI+v eI+z eI^k eI^l eI^n eI^t eI^v eI^z f+I f+O@ f+l f+t f^I f^O@ f^l f^t g+r g+z g^r g^z i+; i+sil i+z i:+; i:+d i:+n i:+z i:^; i:^d i:^n i:^z i@3+r i@3^r i^; i^z j+U j+u: j^U j^u: k+0 k+@ k+I k+a k+j k+l k+oU k+r k+s k+sil k+t k+w k^0 k^@ k^I k^a k^j k^l k^oU k^r k^s k^t k^w l+0 l+3 l+@ l+E l+I l+I2 l+V l+a l+aI l+d l+eI l+i l+oU l+sil l+t l+z l^0 l^3 l^@ l^E l^I l^I2 l^V l^a l^aI l^d l^eI l^i l^oU l^t l^z m+@ m+E m+I m+a m+b m+eI m+p m+sil m+z m^@ m^E m^I m^a m^b m^eI m^p m^z n+@ n+I n+d n+dZ n+j n+oU n+s n+sil n+t n+z n^@ n^I n^d n^dZ n^j n^oU n^s n^t n^z o@+r o@^r oU+n oU+sil oU+t oU+v oU+z oU^n oU^t oU^v oU^z p+0 p+3 p+a p+i: p+l p+r p+s p+sil p^0 p^3 p^a p^i: p^l p^r p^s r+@ r+E r+I r+I2 r+a r+eI r+i r+i: r+oU r+u: r-+I r-^I r^@ r^E r^I r^I2 r^a r^eI r^i r^i: r^oU r^u: s+@ s+E s+I s+I2 s+V s+a s+i s+i: s+k s+l s+p s+sil s+t s+w s^@ s^E s^I s^I2 s^V s^a s^i s^i: s^k s^l s^p s^t s^w sil^0 sil^A@ sil^E sil^I sil^O: sil^S sil^T sil^V sil^a sil^a# sil^b sil^d sil^dZ sil^f sil^g sil^h sil^j sil^k sil^l sil^m sil^n sil^oU sil^p sil^r sil^s sil^t sil^tS sil^v sil^w t#+i t#^i t+0 t+3 t+@ t+E t+I t+I2 t+V t+a t+aI t+eI t+i t+oU t+r t+s t+sil t^0 t^3 t^@ t^E t^I t^I2 t^V t^a t^aI t^eI t^i t^oU t^r t^s u:+m u:+t u:+z u:^m u:^t u:^z v+3 v^3 w+0 w+I w+eI w^0 w^I w^eI z+@ z+sil z^@ 0^g+r 0^g+z 0^k+I 0^k+j 0^k+r 0^k+s 0^k+sil 0^k+t 0^k+w 0^l+3 0^l+@ 0^l+I 0^l+I2 0^l+a 0^l+oU 0^l+t 0^n+I 0^n+d 0^n+oU 0^n+s 0^n+sil 0^n+t 0^n+z 0^p+3 0^p+s 0^p+sil 0^t+0 0^t+3 0^t+@ 0^t+E 0^t+I 0^t+I2 0^t+a 0^t+s 0^t+sil 3^r-+I 3^z+sil ;^@+l ;^@+m ;^@+n ;^@+s ;^@+sil ;^@+z @L^z+sil @^b+@L @^b+I @^b+a @^b+l @^l+0 @^l+E @^l+I @^l+I2 @^l+aI @^l+i @^l+oU @^l+sil @^l+z @^m+@ @^m+E @^m+eI @^m+sil @^m+z @^n+@ @^n+I @^n+d @^n+oU @^n+s @^n+sil @^n+t @^n+z @^r+@ @^r+I @^r+I2 @^r+eI @^r+i @^r+i: @^s+I @^s+I2 @^s+i @^s+k @^s+sil @^z+sil E^d+E E^d+I E^d+I# E^d+I2 E^d+r E^d+sil E^g+z E^k+0 E^k+@ E^k+j E^k+s E^k+t E^k+w E^l+0 E^l+3 E^l+@ E^l+I E^l+I2 E^l+d E^l+i E^l+oU E^l+sil E^l+t E^l+z E^m+@ E^m+I E^m+a E^m+b E^m+p E^n+@ E^n+I E^n+d E^n+dZ E^n+oU E^n+s E^n+sil E^n+t E^s+I E^s+I2 E^s+k E^s+p E^s+sil E^s+t E^t+3 E^t+@ E^t+E E^t+I E^t+I2 E^t+V E^t+i E^t+r E^t+s E^t+sil I#^d+sil I#^z+sil I2^;+@ I2^N+sil I2^d+3 I2^d+E I2^d+I I2^d+sil I2^d+z I2^dZ+I2 I2^dZ+sil I2^n+@ I2^n+d I2^n+j I2^n+sil I2^n+z I2^s+@ I2^s+I I2^s+I2 I2^s+i: I2^s+k I2^s+l I2^s+p I2^s+t I2^t+@ I2^t+E I2^t+I I2^t+I2 I2^t+aI I2^t+eI I2^t+i I2^t+r I2^t+s I2^t+sil I2^z+sil I^;+@ I^N+k I^N+sil I^S+@ I^S+sil I^d+3 I^d+E I^d+I I^d+I# I^d+I2 I^d+sil I^d+z I^f+I I^f+O@ I^f+t I^g+z I^k+0 I^k+@ I^k+I I^k+j I^k+l I^k+s I^k+sil I^k+t I^k+w I^l+0 I^l+3 I^l+@ I^l+I I^l+I2 I^l+d I^l+i I^l+sil I^l+t I^m+I I^m+a I^m+b I^m+p I^m+z I^n+@ I^n+I I^n+d I^n+dZ I^n+j I^n+oU I^n+s I^n+sil I^n+t I^n+z I^p+3 I^p+i: I^p+l I^p+s I^p+sil I^s+@ I^s+E I^s+I I^s+I2 I^s+k I^s+sil I^s+t I^t+3 I^t+@ I^t+I I^t+I2 I^t+aI I^t+i I^t+r I^t+s I^t+sil I^v+3 I^z+@ I^z+sil N^k+0 N^k+I N^k+l N^k+r N^k+t O:^l+d O:^l+sil O:^l+t O:^l+z S^@+n S^@+sil U^l+3 U^l+@ U^l+E U^l+eI U^l+sil U^l+t V^b+@L V^b+I V^b+l V^l+3 V^l+@ V^l+i V^l+t V^m+b V^m+p V^m+sil V^n+@ V^n+I V^n+d V^n+dZ V^n+j V^n+sil V^n+t V^n+z V^t+0 V^t+3 V^t+@ V^t+s V^t+sil a#^b+V a#^l+0 a#^l+V a#^l+aI a#^l+i a#^l+oU a#^l+sil a#^l+z aI^m+E aI^m+sil aI^m+z aI^t+3 aI^t+@ aI^t+E aI^t+I aI^t+I2 aI^t+s aI^t+sil aI^z+sil aU^n+d aU^n+sil aU^n+t aU^n+z aU^t+3 aU^t+s aU^t+sil a^N+k a^N+sil a^d+3 a^d+I a^d+I2 a^d+r a^d+sil a^d+z a^k+@ a^k+I a^k+a a^k+j a^k+l a^k+oU a^k+s a^k+sil a^k+t a^k+w a^l+@ a^l+I2 a^l+a a^l+oU a^m+@ a^m+I a^m+b a^m+p a^m+sil a^m+z a^n+@ a^n+I a^n+d a^n+dZ a^n+j a^n+oU a^n+s a^n+t a^n+z a^p+3 a^p+a a^p+s a^p+sil aa^n+s aa^n+t aa^s+E aa^s+I2 aa^s+k aa^s+sil aa^s+t b^@L+sil b^@L+z b^I+; b^I+N b^I+S b^I+d b^I+g b^I+l b^I+n b^I+t b^I+v b^I2+; b^I2+dZ b^I2+n b^I2+sil b^I2+t b^V+b b^V+l b^V+n b^V+t b^a+N b^a+d b^a+g b^a+k b^a+l b^a+n b^l+0 b^l+3 b^l+E b^l+I b^l+I2 b^l+V b^l+a b^l+aI b^l+eI b^l+i b^l+oU b^r+@ b^r+E b^r+I b^r+I2 b^r+eI b^r+i: b^r+oU b^r+u: dZ^I2+; dZ^I2+N dZ^I2+n dZ^I2+sil dZ^I2+t dZ^I2+z d^3+r- d^3+sil d^3+z d^E+d d^E+k d^E+l d^E+m d^E+n d^E+s d^E+t d^I#+d d^I+N d^I+S d^I+f d^I+g d^I+k d^I+n d^I+s d^I+t d^I2+; d^I2+d d^I2+dZ d^I2+n d^I2+s d^I2+sil d^I2+t d^I2+z d^r+@ d^r+E d^r+I d^r+a d^r+oU d^z+sil e@^r+I e@^r+I2 e@^r+a e@^r+i e@^r+oU eI^k+@ eI^k+s eI^k+sil eI^l+0 eI^l+3 eI^l+I eI^l+d eI^l+eI eI^l+sil eI^l+z eI^n+d eI^n+dZ eI^n+sil eI^n+t eI^n+z eI^t+3 eI^t+@ eI^t+E eI^t+I eI^t+I2 eI^t+oU eI^t+r eI^t+s eI^t+sil eI^z+sil f^I+N f^I+S f^I+d f^I+f f^I+g f^I+l f^I+n f^I+s f^l+0 f^l+I f^l+V f^l+a f^t+0 f^t+3 f^t+E f^t+I2 f^t+aI f^t+i f^t+s f^t+sil g^r+@ g^r+I g^r+a g^r+eI g^r+i: g^r+oU g^r+u: g^z+sil i:^;+@ i:^d+E i:^d+I i:^d+I# i:^d+I2 i:^d+sil i:^n+@ i:^n+I i:^n+oU i:^n+sil i:^n+z i:^z+@ i:^z+sil i@3^r+@ i@3^r+E i@3^r+I i@3^r+I2 i@3^r+eI i@3^r+i i^;+@ i^z+sil j^U+d j^U+l j^u:+m j^u:+t j^u:+z k^0+k k^0+n k^0+p k^0+t k^@+l k^@+m k^@+n k^@+r k^@+s k^I+; k^I+N k^I+d k^I+k k^I+l k^I+n k^I+t k^a+d k^a+l k^a+m k^a+n k^a+p k^j+U k^j+u: k^l+0 k^l+I k^l+I2 k^l+a k^l+aI k^l+i k^l+oU k^oU+v k^oU+z k^r+@ k^r+I k^r+I2 k^r+a k^r+eI k^r+i: k^r+oU k^r+u: k^s+I k^s+I2 k^s+i k^s+k k^s+p k^s+sil k^s+t k^t+0 k^t+3 k^t+E k^t+I2 k^t+sil k^w+0 k^w+I k^w+eI l^0+g l^0+k l^0+n l^0+p l^0+t l^3+r- l^3+sil l^3+z l^@+b l^@+n l^@+r l^@+s l^@+z l^E+g l^E+k l^E+m l^E+n l^E+s l^E+t l^I+; l^I+N l^I+S l^I+f l^I+g l^I+k l^I+l l^I+m l^I+n l^I+p l^I+s l^I+t l^I+z l^I2+; l^I2+N l^I2+dZ l^I2+n l^I2+sil l^I2+t l^V+m l^V+n l^V+t l^a+d l^a+g l^a+k l^a+m l^a+n l^a+p l^aI+t l^aI+z l^d+3 l^d+I l^d+sil l^d+z l^eI+t l^eI+z l^i+; l^i+sil l^i+z l^oU+sil l^oU+t l^oU+z l^t+3 l^t+@ l^t+E l^t+I l^t+I2 l^t+aI l^t+i l^t+r l^t+s l^t+sil l^z+sil m^@+b m^@+l m^@+n m^@+r m^@+s m^@+sil m^@+z m^E+l m^E+n m^E+s m^E+t m^I+N m^I+d m^I+k m^I+l m^I+m m^I+n m^I+s m^a+N m^a+g m^a+l m^a+n m^b+@L m^b+I m^b+I2 m^b+a m^b+l m^eI+k m^eI+l m^eI+n m^eI+z m^p+0 m^p+3 m^p+a m^p+i: m^p+l m^p+s m^p+sil m^z+sil n^@+n n^@+r n^@+s n^@+sil n^@+z n^I+; n^I+N n^I+S n^I+f n^I+k n^I+m n^I+n n^I+s n^I+t n^I+v n^I+z n^d+3 n^d+E n^d+I n^d+I# n^d+I2 n^d+sil n^d+z n^dZ+I2 n^dZ+sil n^j+U n^j+u: n^oU+sil n^oU+t n^oU+v n^oU+z n^s+E n^s+I n^s+I2 n^s+V n^s+i n^s+i: n^s+sil n^s+t n^t+3 n^t+@ n^t+E n^t+I n^t+I2 n^t+a n^t+aI n^t+eI n^t+i n^t+r n^t+s n^t+sil n^z+sil o@^r+@ o@^r+I o@^r+I2 o@^r+a o@^r+i o@^r+i: oU^n+d oU^n+sil oU^n+z oU^t+@ oU^t+E oU^t+I2 oU^t+aI oU^t+eI oU^t+oU oU^t+s oU^t+sil oU^v+3 oU^z+sil p^0+k p^0+l p^0+n p^0+t p^3+r- p^3+sil p^3+z p^a+d p^a+k p^a+l p^a+n p^i:+; p^i:+d p^i:+n p^l+0 p^l+I p^l+I2 p^l+V p^l+a p^l+aI p^l+eI p^r+@ p^r+E p^r+I p^r+I2 p^r+i: p^r+oU p^r+u: p^s+I2 p^s+i p^s+sil p^s+w r-^I+N r-^I+S r-^I+k r-^I+n r-^I+z r^@+b r^@+m r^@+n r^@+r r^@+s r^@+sil r^@+z r^E+d r^E+g r^E+k r^E+l r^E+n r^E+s r^E+t r^I+; r^I+N r^I+d r^I+f r^I+g r^I+k r^I+l r^I+m r^I+n r^I+p r^I+s r^I+t r^I+v r^I+z r^I2+; r^I2+N r^I2+d r^I2+n r^I2+s r^I2+sil r^I2+t r^I2+z r^a+N r^a+g r^a+k r^a+m r^a+n r^eI+k r^eI+l r^eI+n r^eI+t r^eI+v r^eI+z r^i+; r^i+sil r^i+z r^i:+; r^i:+d r^i:+n r^i:+z r^oU+n r^oU+sil r^oU+t r^oU+z r^u:+m r^u:+t s^@+b s^@+l s^@+m s^@+n s^@+r s^E+g s^E+k s^E+l s^E+n s^E+t s^I+; s^I+N s^I+d s^I+f s^I+k s^I+l s^I+m s^I+n s^I+s s^I+v s^I+z s^I2+; s^I2+d s^I2+dZ s^I2+s s^I2+sil s^I2+t s^I2+z s^V+b s^V+l s^V+m s^V+n s^a+N s^a+d s^a+k s^i+sil s^i+z s^i:+d s^i:+n s^i:+z s^k+@ s^k+I s^k+a s^k+j s^k+l s^k+oU s^k+r s^k+sil s^k+t s^l+I s^l+I2 s^l+a s^l+aI s^l+i s^p+0 s^p+a s^p+i: s^p+r s^t+0 s^t+3 s^t+@ s^t+E s^t+I s^t+I2 s^t+V s^t+a s^t+aI s^t+eI s^t+i s^t+oU s^t+r s^t+s s^t+sil s^w+0 s^w+I s^w+eI sil^0+k sil^0+l sil^0+n sil^0+p sil^0+t sil^E+d sil^E+g sil^E+k sil^E+l sil^E+m sil^E+n sil^E+s sil^E+t sil^I+N sil^I+d sil^I+f sil^I+g sil^I+k sil^I+m sil^I+n sil^O:+l sil^V+l sil^V+n sil^a#+b sil^a#+l sil^a+N sil^a+d sil^a+k sil^a+l sil^a+m sil^a+n sil^a+p sil^b+I sil^b+I2 sil^b+V sil^b+a sil^b+l sil^b+r sil^d+E sil^d+I sil^d+I# sil^d+I2 sil^d+r sil^dZ+I2 sil^f+I sil^f+O@ sil^f+l sil^g+r sil^j+U sil^j+u: sil^k+0 sil^k+@ sil^k+I sil^k+a sil^k+j sil^k+l sil^k+oU sil^k+r sil^k+w sil^l+0 sil^l+@ sil^l+E sil^l+I sil^l+V sil^l+a sil^l+aI sil^l+eI sil^l+oU sil^m+@ sil^m+E sil^m+I sil^m+a sil^m+eI sil^n+I sil^n+j sil^n+oU sil^oU+n sil^oU+v sil^p+0 sil^p+3 sil^p+a sil^p+i: sil^p+l sil^p+r sil^r+E sil^r+I sil^r+I2 sil^r+a sil^r+eI sil^r+i: sil^r+oU sil^r+u: sil^s+@ sil^s+E sil^s+I sil^s+I2 sil^s+V sil^s+a sil^s+i: sil^s+k sil^s+l sil^s+p sil^s+t sil^s+w sil^t+0 sil^t+@ sil^t+E sil^t+V sil^t+a sil^t+aI sil^t+eI sil^t+oU sil^t+r sil^t+s sil^w+0 sil^w+I sil^w+eI t#^i+sil t#^i+z t^0+k t^0+n t^0+p t^0+t t^3+r- t^3+sil t^3+z t^@+b t^@+l t^@+m t^@+n t^@+r t^@+s t^@+sil t^@+z t^E+d t^E+k t^E+l t^E+m t^E+n t^E+s t^I+N t^I+d t^I+f t^I+g t^I+k t^I+n t^I+p t^I+s t^I+t t^I+v t^I+z t^I2+; t^I2+d t^I2+dZ t^I2+n t^I2+s t^I2+sil t^V+b t^V+m t^V+t t^a+N t^a+g t^a+k t^a+l t^a+m t^a+n t^a+p t^aI+m t^aI+t t^aI+z t^eI+k t^eI+l t^eI+n t^eI+t t^eI+v t^eI+z t^i+sil t^i+z t^oU+n t^oU+sil t^oU+t t^oU+z t^r+@ t^r+E t^r+I t^r+I2 t^r+a t^r+eI t^r+i t^r+i: t^r+u: t^s+sil t^s+t u:^m+@ u:^m+E u:^m+I u:^m+a u:^m+sil u:^m+z u:^t+0 u:^t+3 u:^t+@ u:^t+E u:^t+I u:^t+I2 u:^t+a u:^t+i u:^t+oU u:^t+sil u:^z+@ u:^z+sil v^3+r- v^3+sil w^0+l w^0+n w^0+p w^0+t w^I+; w^I+N w^I+S w^I+d w^I+f w^I+l w^I+m w^I+n w^I+z w^eI+k w^eI+l w^eI+v w^eI+z z^@+m z^@+n
apple	a p @L
apple	a p E l
banana	b a# n A: n @
banana	b a# n A: n V
banana	b a# n A: n a#
banana	b a# n a n @
cherry	tS E r I2
cherry	tS E r i
orange	0 r I n dZ
orange	A: r I n dZ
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
forest	f A: r I s t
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
infuriated	I n f j U@ r I2 ; eI t I2 d
infuriated	I n f j U@ r I2 ; eI t# I# d
infuriated	I n f j U@ r I2 eI t I2 d
infuriated	I n f j o@ r I2 ; eI t I2 d
entourages	0 n t U r A: Z I2 z
entourages	0 n t2 U r A: Z I# z
secularism	s E k j U l 3 r- I z @ m
secularism	s E k j U l @ r- I z @ m
cafeterias	k a f I2 t i@3 r i ; @ z
cafeterias	k a f I2 t i@3 r i @ z
dehumidify	d i: h j U m I d I2 f aI2
dehumidify	d i: h j u: m I d I# f aI
dehumidify	d i: h j u: m I d I2 f aI
dehumidify	d i: j u: m I d I# f aI
dehumidify	d i: j u: m I d I2 f aI
geniality	dZ i: n I ; a l I2 t I2
geniality	dZ i: n I ; a l I2 t i
geniality	dZ i: n I a l I2 t i
geniality	dZ i: n I2 ; a l I# t# i
apotheosis	a# p 0 T i: ; @ s i z
apotheosis	a# p 0 t[ i: ; @ s i z
crematoria	k r I# m a# t o@ r i@
crematoria	k r I2 m a t o@ r i@
crematoria	k r I2 m a# t O@ r i@
crematoria	k r I2 m a# t o@ r i@
untangling	V n t a N g @- l I2 N
untangling	V n t a N g @- l I2 n
homeopathy	h oU m i: ; 0 p @ T I2
homeopathy	h oU m i: ; 0 p @ T i
homeopathy	h oU m i: ; 0 p @ t[ i
homeopathy	oU m i: ; 0 p @ T i
vocabulary	v oU k a b j U l @ r I2
vocabulary	v oU k a b j U l @ r i
vocabulary	v oU k a b j U l e@ r i
advantages	a# d v aa n t I2 dZ I# z
advantages	a# d v aa n t I2 dZ I2 z
asymptotic	a s I m p t 0 t I k
asymptotic	a s I2 m p t 0 t# I k
reexamined	r i: ; E g z a m I2 n d
reexamined	r i: ; I g z a m I2 n d
juxtaposes	dZ V k s t a p oU z I2 z
juxtaposes	dZ V k s t a# p oU z I# z
juxtaposes	dZ V k s t a# p oU z I2 z
behavioral	b I# h eI v j 3 r- @L
behavioral	b I2 ; eI v j 3 r- @L
behavioral	b I2 h eI v j 3 r- @L
behavioral	b I2 h eI v j 3 r- a# l
behavioral	b I2 h eI v j @ r- @L
godfathers	g 0 d f A: D 3 z
godfathers	g 0 d f A: d a# z
noticeably	n oU t I2 s @ b l I2
noticeably	n oU t I2 s @ b l i
noticeably	n oU t# I2 s @ b l i
virtuosity	v 3: t j u: 0 s I2 t I2
virtuosity	v 3: t j u: 0 s I2 t i
virtuosity	v 3: tS u: O2 s I# t# i
virtuosity	v IR t j U 0 s I2 t i
guacamole	g w A: k a# m oU l i:
cottonwood	k 0 ? n- w U d
cottonwood	k 0 t 0 n w U d
cottonwood	k 0 t @ n w U d
marsupials	m A@ r s u: p I2 @ l z
marsupials	m A@ s u: p I2 ; @ l z
evangelism	I2 v a n dZ I2 l I z @ m
toothbrush	t u: T b r V S
toothbrush	t u: t[ b r V S
toothbrush	t2 u: T b r V S
hydrofoil	aI d r @ f OI l
hydrofoil	h aI d r 0 f OI l
hydrofoil	h aI d r @ f OI l
gymnasiums	dZ I m n eI s i@ m z
rutabagas	r U t a# b A: g @ z
rutabagas	r u: t a b A: g @ z
rutabagas	r u: t a# b A: g @ z
rutabagas	r u: t# a# b A: g @ z
visualized	v I Z U @L aI2 z d
visualized	v I Z u: @L aI z d
visualized	v I Z u: a# l aI z d
flashbulbs	f l a S b V l b z
desiderata	d I2 z I d 3 r A: t @
desiderata	d I2 z I d 3 r A: t V
desiderata	d I2 z I d 3 r A: t a#
desiderata	d I2 z I d 3 r A: t# @
sociopaths	s oU s I ; @ p a T s
sociopaths	s oU s I ; @ p a t[ s
sociopaths	s oU s I @ p a T s
qualifiers	k w 0 l I f aI@ z
qualifiers	k w O2 l I2 f aI3 z
qualifiers	k w O2 l I2 f aI@ z
basketball	b aa s k I2 t b O: l
uneducated	V n E dZ U k eI t I2 d
uneducated	V n E dZ u: k eI t E d
uneducated	V n E dZ u: k eI t I2 d
uneducated	V n E dZ u: k eI t# I# d
ultrasonic	U l t r a s 0 n I k
ultrasonic	U l t r a# s 0 n I k
luxuriant	l V g Z U@ r i@ n t
luxuriant	l V g Z o@ r i@ n t
ambiguity	a m b I g j u: I t I2
ambiguity	a m b I g j u: I t i
ambiguity	a m b I2 g j u: I t# i
washcloth	w 0 S k l 0 T
washcloth	w 0 S k l 0 t[
washcloth	w 0 S k l O2 T
overdrafts	oU v 3 d r aa f t s
managerial	m a n a dZ i@3 r i ; a# l
managerial	m a n a# dZ i@3 r i ; @L
managerial	m a n a# dZ i@3 r i @L
prototypes	p r oU t oU t aI p s
prototypes	p r oU t# oU t2 aI p s
relational	r I# l eI S @- n @L
relational	r I2 l eI S @- n @L
relational	r I2 l eI S @- n a# l
diagnostic	d aI @ g n 0 s t I k
diagnostic	d aI2 @ g n 0 s t I k
heartthrob	A@ t T r 0 b
heartthrob	h A@ r t T r 0 b
heartthrob	h A@ t T r 0 b
heartthrob	h A@ t t[ r 0 b
caricature	k a r I k @ tS U@
caricature	k a r I k @ tS o@
caricature	k a r I2 k @ tS U@
outperform	aU t p 3 f O@ m
outperform	aU t p 3 f O@ r m
enthusiasm	E n T j u: z i ; a z @ m
enthusiasm	E n T j u: z i a z @ m
enthusiasm	E n T u: z i ; a z @ m
enthusiasm	E n t[ j u: z i ; a z @ m
enthusiasm	I n T j u: z i ; a z @ m
cornucopia	k O@ n j u: k oU p i@
cornucopia	k O@ n u: k oU p i@
cornucopia	k O@ r n j U k oU p i@
saddlebag	s a d @L b a g
bicuspids	b aI k V s p I d z
neglectful	n I# g l E k t f @L
neglectful	n I2 g l E k t f @L
plutonium	p l U t oU n i@ m
plutonium	p l u: t oU n i@ m
disengaged	d I s E N g eI dZ d
disengaged	d I s I N g eI dZ d
homophobia	0 m @ f oU b i@
homophobia	h 0 m 0 f oU b i@
homophobia	h 0 m @ f oU b i@
obsequious	@ b s i: k w I ; @ s
obsequious	@ b s i: k w I @ s
zoological	z U @ l 0 dZ I k @L
zoological	z u: @ l 0 dZ I k @L
figurative	f I g j 3 r- @ t I v
figurative	f I g j @ r- @ t I v
archangels	A@ r tS eI n dZ @L z
archangels	A@ tS eI n dZ @L z
confidante	k 0 n f I d A: n t eI
confidante	k 0 n f I2 d A: n t eI
maharajahs	m a a# r a dZ @ z
maharajahs	m a h a r a dZ @ z
maharajahs	m a h a# r a dZ @ z
sanctuary	s aa N k t j U @ r i
sanctuary	s aa N k t j u: @ r I2
sanctuary	s aa N k t j u: @ r i
sanctuary	s aa N k t j u: e@ r i
sweatshirt	s w E t S 3: t
sweatshirt	s w E t S IR t
noteworthy	n oU t w 3: D i
noteworthy	n oU t w 3: d i
noteworthy	n oU t w @ D I2
noteworthy	n oU t w @ D i
noteworthy	n oU t w VR D i
afterlife	aa f t 3 l aI f
seismology	s aI z m 0 l @ dZ I2
seismology	s aI z m 0 l @ dZ i
seismology	s aI2 z m 0 l @ dZ i
technocrat	t E k n 0 k r a t
technocrat	t E k n @ k r a t
technocrat	t2 E k n @ k r a t
foodstuffs	f u: d s t V f s
admiringly	a# d m aI a# I N l i
admiringly	a# d m aI3 r I N l i
admiringly	a# d m aI@ r I N l I2
admiringly	a# d m aI@ r I N l i
farmhouses	f A@ m aU z I2 z
farmhouses	f A@ m h aU z I# z
farmhouses	f A@ m h aU z I2 z
farmhouses	f A@ r m h aU z I2 z
geothermal	dZ i: ; oU T 3: m @L
geothermal	dZ i: ; oU t[ 3: m a# l
aficionado	a# f I S @ n A: d oU
hazelnuts	eI z @L n V t s
hazelnuts	h eI z @L n V t s
hazelnuts	h eI z I2 l n V t s
eventually	I# v E n tS u: @L i
eventually	I2 v @ n tS U @L i
eventually	I2 v E n tS u: @L I2
eventually	I2 v E n tS u: @L i
eventually	I2 v E n tS u: a# l i
bookmakers	b U k m eI k 3 z
meteorite	m i: t I2 ; O@ r aI t
meteorite	m i: t I2 ; o@ r aI t
meteorite	m i: t I2 o@ r aI t
meteorite	m i: t# I2 ; o@ r aI t
shantytown	S aa n t i t aU n
shantytown	S aa n t i t2 aU n
poignantly	p OI n j @ n t l I2
poignantly	p OI n j @ n t l i
poignantly	p OI n j a# n t l i
heterodoxy	E t r @ d 0 k s i
heterodoxy	h E t r @ d 0 k s I2
heterodoxy	h E t r @ d 0 k s i
heterodoxy	h E t# 3 r oU d 0 k s i
authorship	O: T 3 S I p
authorship	O: t[ o@ S I p
cloudburst	k l aU d b 3: s t
cloudburst	k l aU d b VR s t
unrecorded	V n r I# k o@ d I# d
unrecorded	V n r I2 k O@ d I2 d
unrecorded	V n r I2 k o@ d E d
unrecorded	V n r I2 k o@ d I2 d
unrecorded	V n r I2 k o@ r d I2 d
ionosphere	aI 0 n 0 s f i@3
ionosphere	aI ; @ n 0 s f i@3
ionosphere	aI @ n 0 s f i@3
ionosphere	aI2 @ n 0 s f i@3 r
alkaloids	a l k a l OI d z
alkaloids	a l k a# l OI d z
orthopedic	O@ T oU p i: d I k
orthopedic	O@ r T oU p i: d I k
orthopedic	O@ t[ oU p i: d I k
porcupines	p O@ k j u: p aI n z
porcupines	p o@ k j u: p aI n z
porcupines	p o@ r k j U p aI n z
brouhaha	b r aU A: r @
brouhaha	b r aU h A: h @
brouhaha	b r aU h A: h V
brouhaha	b r aU h A: h a#
unbeaten	V n b i: ? n-
unbeaten	V n b i: t @ n
multiplier	m V l t I p l aI@
multiplier	m V l t I2 p l aI3
multiplier	m V l t I2 p l aI@
exacerbate	E g z a s 3 b eI t
exacerbate	I g z a s 3 b eI t
ignoramus	I g n O@ r eI m @ s
horizontal	0 r I z 0 n t @L
horizontal	h 0 r I z 0 n t @L
horizontal	h 0 r I z 0 n t a# l
horizontal	h A: r I2 z O2 n t @L
horizontal	h O: r I2 z O2 n t @L
schoolgirl	s k u: l g 3: l
schoolgirl	s k u: l g IR l
subtracted	s V b t r a k t E d
subtracted	s V b t r a k t I# d
subtracted	s V b t r a k t I2 d
microfiche	m aI k r oU f i: S
reservoirs	r E z 3 v w A@ r z
reservoirs	r E z 3 v w A@ z
themselves	D E m s E l v z
themselves	d E m s E l v z
shortstop	S O@ r t s t 0 p
shortstop	S O@ t s t 0 p
shortstop	S O@ t s t2 0 p
reproduces	r I# p r @ d u: s I# z
reproduces	r I2 p r @ d j U s I2 z
reproduces	r I2 p r @ d j u: s I2 z
bohemian	b oU h i: m i@ n
bohemian	b oU i: m i@ n
thorniest	T O@ n i ; I2 s t
thorniest	T o@ n i ; I2 s t
thorniest	T o@ n i I2 s t
thorniest	T o@ r n i ; I2 s t
thorniest	t[ o@ n i ; I2 s t
falsehoods	f 0 l s U d z
falsehoods	f 0 l s h U d z
falsehoods	f O2 l s h U d z
uniformity	j U n I f o@ r m I2 t i
uniformity	j u: n I f O@ m I2 t i
uniformity	j u: n I f o@ m I2 t I2
uniformity	j u: n I f o@ m I2 t i
uniformity	j u: n I2 f o@ m I# t# i
sabotaging	s a b @ t A: Z I N
sabotaging	s a b @ t A: Z I n
avalanches	a v @ l aa n S I# z
avalanches	a v @ l aa n S I2 z
altogether	O: l t @ g E D 3
altogether	O: l t @ g E D a#
altogether	O: l t @ g E d a#
postulated	p 0 s tS U l eI t I2 d
postulated	p O2 s tS U l eI t# I# d
denouement	d eI n u: m O~
pedagogy	p E d a g 0 g i
pedagogy	p E d a# g 0 g I2
pedagogy	p E d a# g 0 g i
ophthalmic	0 f T a l m I k
ophthalmic	0 f t[ a l m I k
viceroy	v aI s r OI
everybody	E v r I2 b 0 d I2
everybody	E v r I2 b 0 d i
deservedly	d I2 z 3: v I# d l i
deservedly	d I2 z 3: v I2 d l I2
deservedly	d I2 z 3: v I2 d l i
hepatitis	E p a# t aI t I s
hepatitis	h E p a t aI t I s
hepatitis	h E p a# t aI t I s
hepatitis	h E p a# t aI t# I s
alternator	0 l t 3 n a t o@
alternator	O l t 3 n eI t 3
alternator	O l t 3 n eI t a#
alternator	O l t 3 n eI t# 3
vulnerable	v V l n 3 r- @ b @L
vulnerable	v V l n @ r- @ b @L
vulnerable	v V l n a# @ b @L
lumberyard	l V m b 3 j A@ d
lumberyard	l V m b 3 j A@ r d
eigenvalue	aI dZ @ n v a l j U
eigenvalue	aI dZ @ n v a l j u:
pussyfoots	p U s I f U t s
pussyfoots	p U s I2 f U t s
southpaw	s aU T p O:
southpaw	s aU t[ p O:
disavowing	d I s a# v aU I N
disavowing	d I s a# v aU I n
concierge	k 0 n s I ; e@ Z
concierge	k 0 n s I e@ r Z
broadcasts	b r O: d k aa s t s
catalogers	k a t a l oU dZ 3 z
catalogers	k a t a# l oU dZ 3 z
catalogers	k a t# a# l oU dZ 3 z
inhibiting	I n I b I t I N
inhibiting	I n h I b I t I N
inhibiting	I n h I b I t I n
inhibiting	I n h I b I t# I N
carnivores	k A@ n I v O@ z
carnivores	k A@ n I v o@ z
carnivores	k A@ n I2 v o@ z
carnivores	k A@ r n I v o@ r z
obviously	0 b v i@ s l I2
obviously	0 b v i@ s l i
gesundheit	g @ z U n t aI t
gesundheit	g @ z U n t h aI t
bourgeois	b U@ Z w A:
bourgeois	b o@ Z w A:
preferably	p r E f @- r @ b l I
preferably	p r E f @- r @ b l i
orchestral	O@ k I# s t r @L
orchestral	O@ k I2 s t r @L
orchestral	O@ k I2 s t r a# l
orchestral	O@ r k I2 s t r @L
wrongdoers	r 0 N d U 3 z
wrongdoers	r 0 N d u: 3 z
wrongdoers	r O2 N d u: 3 z
circadian	s 3: k eI d i@ n
circadian	s IR k eI d i@ n
abductions	a# b d V k S @ n z
abductions	a# b d V k S V n z
heretofore	h i@3 r t U f o@ r
heretofore	h i@3 t U f O@
heretofore	h i@3 t U f o@
heretofore	h i@3 t2 U f o@
heretofore	i@3 t U f O@
notoriety	n oU t O@ r aI@ t I
notoriety	n oU t O@ r aI@ t i
notoriety	n oU t o@ r aI@ t I
notoriety	n oU t o@ r aI@ t i
notoriety	n oU t# o@ r aI@ t# i
euthanasia	j U T a# n eI z i@
euthanasia	j u: T a# n eI Z @
euthanasia	j u: T a# n eI z i@
euthanasia	j u: t[ a n eI z i@
logarithms	l 0 g 3 r I T @ m z
logarithms	l 0 g @ r I T @ m z
logarithms	l 0 g @ r I t[ @ m z
flourished	f l 3: r I2 S t
flourished	f l V r I2 S t
enlightens	E n l aI ? n- z
enlightens	E n l aI t @ n z
enlightens	I n l aI t @ n z
ingenuity	I n dZ I# n j u: I2 t# i
ingenuity	I n dZ I2 n j u: I2 t I2
ingenuity	I n dZ I2 n j u: I2 t i
childbirth	tS aI l d b 3: T
childbirth	tS aI l d b 3: t[
childbirth	tS aI l d b IR T
hovercraft	0 v 3 k r aa f t
hovercraft	h 0 v 3 k r aa f t
hovercraft	h V v 3 k r aa f t
positivism	p 0 z I t I v I z @ m
positivism	p 0 z I2 t I v I z @ m
exemplify	E g z E m p l I# f aI
exemplify	E g z E m p l I2 f aI
exemplify	E g z E m p l I2 f aI2
exemplify	I g z E m p l I2 f aI
newfangled	n j u: f a N g @L d
newfangled	n u: f a N g @L d
upmarket	V p m A@ k I t
upmarket	V p m A@ r k I t
relaxation	r I# l a# k s eI S @ n
relaxation	r I2 l a k s eI S V n
relaxation	r I2 l a# k s eI S @ n
vaporware	v eI p O@ w e@
vaporware	v eI p o@ r w e@ r
vaporware	v eI p o@ w e@
smoothness	s m u: D n @ s
smoothness	s m u: d n E s
coloratura	k V l 3 r- a tS 3 r @
coloratura	k V l 3 r- a tS @ r @
coloratura	k V l 3 r- a tS @ r a#
coloratura	k V l @ r- a tS @ r V
punctuated	p V N k tS U eI t I2 d
punctuated	p V N k tS u: eI t I2 d
punctuated	p V N k tS u: eI t# I# d
croissants	k w A: s A~ s
shotguns	S 0 t g V n z
webinar	w E b I n A@
webinar	w E b I n A@ r
webinar	w E b I2 n A@
aspartame	a# s p A@ r t eI m
aspartame	a# s p A@ t eI m
aspartame	a# s p A@ t# eI m
taxidermy	t a k s I d 3 m I2
taxidermy	t a k s I d 3 m i
taxidermy	t a k s I2 d 3 m i
misbehaved	m I2 s b I# h eI v d
misbehaved	m I2 s b I2 ; eI v d
misbehaved	m I2 s b I2 h eI v d
unmerciful	V n m 3: s i f @L
reaffirmed	r i: ; a# f 3: m d
reaffirmed	r i: ; a# f IR m d
triumphs	t r aI ; V m f z
triumphs	t r aI V m f z
triumphs	t r aI2 V m f z
overcharge	oU v 3 tS A@ dZ
overcharge	oU v 3 tS A@ r dZ
gatherings	g a D 3 r- I N z
gatherings	g a D @ r- I N z
gatherings	g a d 3 r- I N z
daredevils	d e@ d E v @L z
daredevils	d e@ r d E v @L z
scourging	s k aU 3 dZ I2 N
scourging	s k aU 3 dZ I2 n
timeliness	t aI m l i n @ s
timeliness	t aI m l i n E s
timeliness	t2 aI m l i n @ s
perjurer	p 3: dZ j U@ r 3
perjurer	p 3: dZ j U@ r a#
perjurer	p 3: dZ j o@ r a#
palpitates	p a l p I# t eI t s
palpitates	p a l p I2 t eI t s
digestible	d aI dZ E s t I# b @L
digestible	d aI dZ E s t I2 b @L
leapfrog	l i: p f r 0 g
barbarians	b A@ b e@ r i@ n z
barbarians	b A@ r b e@ r i@ n z
postmortem	p oU s t m O@ r t @ m
postmortem	p oU s t m O@ t @ m
postmortem	p oU s t m O@ t# @ m
wiretapped	w aI a# t a p t
wiretapped	w aI3 t2 a p t
wiretapped	w aI@ t a p t
wiretapped	w aI@ t2 a p t
auxiliary	O: k s I l i@ r I2
auxiliary	O: k s I l i@ r i
treasuries	t r E Z 3 r- i z
treasuries	t r E Z @ r- i z
warlords	w O@ l O@ d z
warlords	w O@ r l O@ r d z
stopwatch	s t 0 p w 0 tS
stopwatch	s t2 0 p w 0 tS
atheistic	eI T I2 ; I s t I k
atheistic	eI T I2 I s t I k
atheistic	eI t[ I2 ; I s t I k
logjams	l 0 g dZ a m z
logjams	l O2 g dZ a m z
grandpas	g r a n d p A: z
giveaway	g I v a# w eI
flagstaff	f l a g s t aa f
midwifery	m I d w I f @ r I2
midwifery	m I d w I f @ r i
midwifery	m I d w I2 f e@ r i
subjugated	s V b dZ U g eI t I2 d
subjugated	s V b dZ u: g eI t I2 d
subjugated	s V b dZ u: g eI t# I# d
shutdowns	S V t d aU n z
aquanauts	a k w a n O: t s
aquanauts	a k w a# n O: t s
humankind	h j u: m a N k aI n d
humankind	h j u: m a# N k aI n d
humankind	j u: m a# N k aI n d
lengthwise	l E N T w aI z
lengthwise	l E N T w aI2 z
lengthwise	l E N t[ w aI z
enchilada	E n tS I l A: d @
enchilada	E n tS I l A: d V
enchilada	E n tS I l A: d a#
enchilada	E n tS I2 l A: d @
enchilada	I n tS I l A: d a#
surfboards	s 3: f b O@ d z
surfboards	s 3: f b o@ d z
surfboards	s VR f b o@ r d z
needlework	n i: d @L w 3: k
needlework	n i: d @L w VR k
needlework	n i: d I2 l w 3: k
cyberspace	s aI b 3 s p eI s
foxglove	f 0 k s g l V v
negotiated	n I# g oU S I2 ; eI t# I# d
negotiated	n I2 g oU S I2 ; eI t I2 d
negotiated	n I2 g oU S I2 eI t I2 d
exhaustion	E g z O: s tS @ n
exhaustion	E g z O: s tS V n
oilfields	OI l f i: l d z
tungsten	t V N s ? n-
tungsten	t V N s t @ n
absorption	a# b s O@ p S @ n
absorption	a# b s o@ p S @ n
absorption	a# b s o@ p S V n
absorption	a# b s o@ r p S @ n
bequeathed	b I# k w i: D d
bequeathed	b I2 k w i: D d
bequeathed	b I2 k w i: d d
alcoholism	a l k @ h oU l I z @ m
alcoholism	a l k @ r- oU l I z @ m
davenport	d a v @ n p O@ t
davenport	d a v @ n p o@ r t
davenport	d a v @ n p o@ t
empathetic	E m p a t[ E t I k
empathetic	E m p a# T E t I k
empathetic	E m p a# T E t# I k
gyroscopes	dZ aI r 0 s k oU p s
gyroscopes	dZ aI r @ s k oU p s
troubadour	t r u: b @ d O@
troubadour	t r u: b @ d o@
troubadour	t r u: b @ d o@ r
sukiyaki	s U k I j a k i
sukiyaki	s u: k I j a k I2
sukiyaki	s u: k I j a k i
sukiyaki	s u: k I2 j a k i
emancipate	I2 m aa n s I# p eI t
emancipate	I2 m aa n s I2 p eI t
powwow	p aU w aU
herewith	h i@3 r w I D
herewith	h i@3 w I D
herewith	h i@3 w I d
herewith	i@3 w I D
songbirds	s 0 N b 3: d z
songbirds	s 0 N b IR d z
songbirds	s O2 N b 3: d z
anesthesia	a n I s T i: z i@
anesthesia	a n I s t[ i: z i@
anesthesia	a n I2 s T i: Z @
launderers	l O: n d 3 r- 3 z
launderers	l O: n d @ r- 3 z
launderers	l O: n d a# 3 z
cappuccino	k a p U tS i: n oU
cappuccino	k a p u: tS i: n oU
unrealized	V n r i: ; @- l aI z d
unrealized	V n r i@ l aI z d
unrealized	V n r i@ l aI2 z d
ethnology	E T n 0 l @ dZ I2
ethnology	E T n 0 l @ dZ i
ethnology	E t[ n 0 l @ dZ i
voicemail	v OI s m eI l
originally	3 r I dZ I2 n @L i
originally	@ r I dZ I n @L I2
originally	@ r I dZ I n @L i
originally	@ r I dZ I n a# l i
originally	@ r I dZ I2 n @L i
targeting	t A@ g I2 t I N
targeting	t A@ g I2 t I n
targeting	t A@ g I2 t# I N
targeting	t A@ r g I2 t I N
pioneered	p aI@ n i@3 d
pioneered	p aI@ n i@3 r d
churchgoer	tS 3: tS g oU 3
churchgoer	tS 3: tS g oU a#
churchgoer	tS VR tS g oU 3
healthcare	E l T k e@
healthcare	h E l T k e@
healthcare	h E l T k e@ r
healthcare	h E l t[ k e@
biospheres	b aI oU s f i@3 z
biospheres	b aI2 oU s f i@3 r z
artichokes	A@ r t I tS oU k s
artichokes	A@ t I tS oU k s
artichokes	A@ t# I2 tS oU k s
noisier	n OI z i 3
noisier	n OI z i ; 3
noisier	n OI z i ; a#
occupying	0 k j U p aI I N
occupying	0 k j U p aI I n
occupying	0 k j U p aI2 I N
forsythias	f O@ r s I T i@ z
forsythias	f O@ s I T i@ z
forsythias	f O@ s I t[ i@ z
hallelujah	a l I2 l u: j @
hallelujah	h a l I# l u: j @
hallelujah	h a l I2 l u: j @
hallelujah	h a l I2 l u: j V
hallelujah	h a l I2 l u: j a#
bloodshed	b l V d S E d
kohlrabi	k oU l r A: b I2
kohlrabi	k oU l r A: b i
judgmental	dZ V dZ m E n t @L
judgmental	dZ V dZ m E n t a# l
obesity	oU b i: s @ t I2
obesity	oU b i: s @ t i
obesity	oU b i: s @ t# i
cashmere	k a S m i@3
cashmere	k a S m i@3 r
cashmere	k a Z m i@3
proverbial	p r @ v 3: b I2 ; @ l
proverbial	p r @ v 3: b I2 @ l
llanos	l# a n oU z
homosexual	h oU m oU s E k S U @L
homosexual	h oU m oU s E k S u: @L
homosexual	h oU m oU s E k S u: a# l
homosexual	oU m oU s E k S u: @L
plowshares	p l aU S e@ r z
plowshares	p l aU S e@ z
impoverish	I m p 0 v 3 r- I S
impoverish	I m p 0 v @ r- I S
causeways	k O: z w eI z
chauffeurs	S oU f U@ z
chauffeurs	S oU f VR z
chauffeurs	S oU f j U@ z
chauffeurs	S oU f j o@ z
forgetful	f 3 g E t f @L
bushwhacks	b U S w a k s
bushwhacks	b U S w# a k s
livelihood	l aI v l i ; U d
livelihood	l aI v l i h U d
livelihood	l aI2 v l i h U d
videotapes	v I d I2 ; oU t eI p s
videotapes	v I d I2 ; oU t2 eI p s
videotapes	v I d I2 oU t eI p s
heroically	I2 r oU I k l i
heroically	h I2 r oU I k l I2
heroically	h I2 r oU I k l i
waterfowl	w O: t 3 f aU l
waterfowl	w O: t# 3 f aU l
afterwards	aa f t 3 w 3 d z
pressurize	p r E S 3 r- aI z
pressurize	p r E S @ r- aI2 z
quietness	k w aI@ t n @ s
quietness	k w aI@ t n E s
assuredly	@ S U@ r I# d l i
assuredly	@ S U@ r I2 d l I2
assuredly	@ S U@ r I2 d l i
assuredly	@ S o@ r I2 d l i
turnabout	t 3: n a b aU t
turnabout	t 3: n a# b aU t
turnabout	t VR n a# b aU t
tortillas	t O@ r t i: ; a# z
tortillas	t O@ t i: ; a# z
gooseberry	g u: s b 3 r I2
gooseberry	g u: s b 3 r i
gooseberry	g u: s b E r i
detoured	d i: t U@ d
detoured	d i: t o@ d
detoured	d i: t2 U@ d
origami	0 r I g A: m I2
origami	0 r I g A: m i
origami	A: r I2 g A: m i
origami	O: r I2 g A: m i
disloyalty	d I2 s l OI @L t I2
disloyalty	d I2 s l OI @L t i
disloyalty	d I2 s l OI @L t# i
calliopes	k a# l aI@ p i z
ketchup	k E tS V p
unbuttoned	V n b V ? n- d
unbuttoned	V n b V t 0 n d
unbuttoned	V n b V t @ n d
marquis	m A@ r k i:
bathtubs	b aa T t V b z
bathtubs	b aa t[ t V b z
battleship	b a t @L S I p
battleship	b a t I2 l S I p
battleship	b a t# @L S I p
thirtieth	T 3: t i@ T
thirtieth	T 3: t# i@ T
thirtieth	T IR t i@ T
thirtieth	t[ 3: t i@ t[
abnormally	a# b n O@ m @L i
abnormally	a# b n o@ m @L I2
abnormally	a# b n o@ m @L i
abnormally	a# b n o@ m a# l i
abnormally	a# b n o@ r m @L i
exorbitant	E g z O@ b I t @ n t
exorbitant	E g z o@ b I t @ n t
exorbitant	E g z o@ b I t a# n t
exorbitant	E g z o@ r b I t @ n t
exorbitant	I g z O@ b I t @ n t
sugarcane	S U g 3 k eI n
whomsoever	h U m s oU E v 3
whomsoever	h u: m s oU E v 3
whomsoever	h u: m s oU E v a#
whomsoever	u: m s oU E v 3
innuendos	I n n j U E n d oU z
innuendos	I n n j u: E n d oU z
perpetuity	p 3 p I2 t j u: I t I2
perpetuity	p 3 p I2 t j u: I t i
perpetuity	p 3 p I2 t j u: I t# i
boulevards	b u: l I2 v A@ d z
boulevards	b u: l I2 v A@ r d z
grooviest	g r u: v i ; I2 s t
grooviest	g r u: v i I2 s t
saleswoman	s eI l s w U m @ n
spiralling	s p aI3 r @L I N
spiralling	s p aI@ r @L I N
spiralling	s p aI@ r @L I n
algebraic	a l dZ I2 b r eI I k
inviolable	I n v aI@ l @ b @L
conclusion	k @ N k l u: Z @ n
conclusion	k @ N k l u: Z V n
devilishly	d E v I l I S l I2
devilishly	d E v I l I S l i
devilishly	d E v I2 l I S l i
airworthy	e@ r w VR D i
airworthy	e@ w 3: D i
airworthy	e@ w 3: d i
airworthy	e@ w @ D I2
airworthy	e@ w @ D i
maharaja	m a a# r A: dZ @
maharaja	m a h a r A: dZ a#
maharaja	m a h a# r A: dZ @
maharaja	m a h a# r A: dZ V
maharaja	m a h a# r A: dZ a#
thereto	D e@ r t u:
thereto	D e@ t u:
thereto	d e@ t u:
protozoans	p r oU t oU z oU @ n z
protozoans	p r oU t# oU z oU @ n z
joyriding	dZ OI r aI d I N
joyriding	dZ OI r aI d I n
thesaurus	T I# s O@ r @ s
thesaurus	T I2 s O@ r @ s
thesaurus	t[ I2 s O@ r @ s
larkspur	l A@ k s p U@
larkspur	l A@ k s p o@
larkspur	l A@ r k s p VR
bewitched	b I# w I tS t
bewitched	b I2 w I tS t
chaperones	S a p 3 r- oU n z
chaperones	S a p @ r- oU n z
derogatory	d I# r 0 g @ t o@ r i
derogatory	d I2 r 0 g @ t 3 r I2
derogatory	d I2 r 0 g @ t 3 r i
derogatory	d I2 r @ g @ t 3 r i
bombardier	b 0 m b 3 d i@3
bombardier	b 0 m b 3 d i@3 r
minutiae	m I n j u: S I ; i:
minutiae	m I n j u: S I i:
minutiae	m I n u: S I2 ; i:
apartheid	a# p A@ T eI d
apartheid	a# p A@ r T eI d
apartheid	a# p A@ t[ eI d
tiredness	t aI a# d n E s
tiredness	t aI3 d n @ s
tiredness	t aI@ d n @ s
bogeymen	b oU g aI m E n
earmuffs	i@3 m V f s
earmuffs	i@3 r m V f s
stigmata	s t I g m A: t @
stigmata	s t I g m A: t V
stigmata	s t I g m A: t a#
stigmata	s t I g m A: t# @
patently	p a ? n- t l i
patently	p eI t @ n t l I2
patently	p eI t @ n t l i
faculties	f a k @L t i z
faculties	f a k @L t2 i z
dietary	d aI@ t @ r I2
dietary	d aI@ t @ r i
dietary	d aI@ t2 3 r i
dietary	d aI@ t2 @ r i
unashamed	V n a# S eI m d
favourite	f eI v @- r I2 t
lorgnettes	l O@ g n E t s
lorgnettes	l o@ g n E t s
lorgnettes	l o@ r g n E t s
subculture	s V b k V l tS 3
subculture	s V b k V l tS a#
yourselves	j O@ s E l v z
yourselves	j U@ s E l v z
yourselves	j o@ s E l v z
scrimshaw	s k r I m S O:
sharpness	S A@ p n @ s
sharpness	S A@ p n E s
sharpness	S A@ r p n @ s
congruity	k 0 N g r u: I# t# i
congruity	k 0 N g r u: I2 t I2
congruity	k 0 N g r u: I2 t i
streetcar	s t r i: t k A@
streetcar	s t r i: t k A@ r
disgorged	d I2 s g O@ dZ d
disgorged	d I2 s g o@ dZ d
disgorged	d I2 s g o@ r dZ d
ironclad	aI3 N k l a d
ironclad	aI@ N k l a d
diabetes	d aI @ b i: t i: z
diabetes	d aI @ b i: t# i: z
diabetes	d aI2 @ b i: t i: z
offshore	0 f S O@
offshore	0 f S o@
offshore	0 f S o@ r
offshore	O2 f S o@
paraplegic	p a r @ p l i: dZ I k
submersion	s @ b m 3: S @ n
submersion	s @ b m 3: S V n
submersion	s @ b m 3: Z @ n
chortling	tS O@ r t @L I2 N
chortling	tS O@ t @L I2 N
chortling	tS O@ t @L I2 n
chortling	tS O@ t# @L I2 N
nirvana	n 3: v A: n @
nirvana	n 3: v A: n a#
nirvana	n IR v A: n V
ameliorate	a# m i: l i@3 r eI t
jaywalking	dZ eI w O: k I N
jaywalking	dZ eI w O: k I n
monsieur	m @ s j 3:
monsieur	m @ s j VR
polytheism	p 0 l I T i: ; I z @ m
polytheism	p 0 l I t[ i: ; I z @ m
polytheism	p 0 l I2 T i: ; I z @ m
briefcases	b r i: f k eI s I# z
briefcases	b r i: f k eI s I2 z
snapdragon	s n a p d r a g @ n
examples	E g z aa m p @L z
examples	E g z aa m p E l z
examples	I g z aa m p @L z
unhurried	V n V r i d
unhurried	V n h 3: r i d
unhurried	V n h V r i d
stalwarts	s t O: l w O@ r t s
stalwarts	s t O: l w O@ t s
sangfroid	s a N f r OI d
nowadays	n aU @ d eI z
microchips	m aI k r oU tS I p s
effectuate	I f E k tS U eI t
effectuate	I f E k tS u: eI t
subterfuge	s V b t 3 f j U dZ
subterfuge	s V b t 3 f j u: dZ
functional	f V N k S @- n @L
functional	f V N k S @- n a# l
thousandth	T aU z @ n d T
thousandth	t[ aU z @ n d t[
sagebrush	s eI dZ b r V S
initiative	I n I S i@ t I v
earthlings	3: T l I N z
earthlings	3: t[ l I N z
groundhog	g r aU n d 0 g
groundhog	g r aU n d h 0 g
motherhood	m V D 3 h U d
motherhood	m V D 3 r- U d
motherhood	m V d a# h U d
worriers	w V r i@3 z
worriers	w VR r i@3 r z
upheavals	V p h i: v @L z
upheavals	V p h i: v a# l z
upheavals	V p i: v @L z
fatigued	f a# t i: g d
puzzlement	p V z @L m @ n t
puzzlement	p V z @L m E n t
sunbathing	s V n b eI D I N
sunbathing	s V n b eI D I n
sunbathing	s V n b eI d I n
tablecloth	t eI b @L k l 0 T
tablecloth	t eI b @L k l 0 t[
tablecloth	t eI b @L k l O2 T
vehicular	v E I k j U l 3
vehicular	v E h I k j U l 3
vehicular	v E h I k j U l a#
aneurism	a n U@ r @ I z @ m
aneurism	a n U@ r @ r- I z @ m
aneurism	a n VR r I z @ m
aneurism	a n j u: r @ r- I z @ m
misfortune	m I2 s f O@ r tS U n
misfortune	m I2 s f O@ tS U n
misfortune	m I2 s f O@ tS u: n
hierarchy	aI@ r A@ k i
hierarchy	h aI3 r A@ k i
hierarchy	h aI@ r A@ k I2
hierarchy	h aI@ r A@ k i
hierarchy	h aI@ r A@ r k i
blvd	b i: ; E l v i: d i:
hypodermic	aI p @ d 3: m I k
hypodermic	h aI p @ d 3: m I k
jauntily	dZ O: n t i l I2
jauntily	dZ O: n t i l i
equalizes	i: k w @L aI z I# z
equalizes	i: k w @L aI z I2 z
equalizes	i: k w @L aI2 z I2 z
safeguards	s eI f g A@ d z
safeguards	s eI f g A@ r d z
sophomores	s 0 f 0 m o@ z
sophomores	s 0 f @ m O@ z
sophomores	s 0 f @ m o@ r z
sophomores	s 0 f @ m o@ z
abhorrence	a# b 0 r @ n s
abhorrence	a# b h 0 r @ n s
abhorrence	a# b h 0 r E n s
abhorrence	a# b h A: r @ n s
abhorrence	a# b h O2 r @ n s
cowboys	k aU b OI z
yearbooks	j i@3 b U k s
yearbooks	j i@3 r b U k s
purebreds	p j U@ b r I2 d z
purebreds	p j o@ b r I2 d z
acreage	eI k 3 r- I2 dZ
acreage	eI k @ r- I2 dZ
tomahawks	t 0 m a h O: k s
tomahawks	t 0 m a# O: k s
tomahawks	t 0 m a# h O: k s
touchstone	t V tS s t oU n
stepchild	s t E p tS aI l d
caveats	k a v I ; A: t s
caveats	k a v I ; a t s
caveats	k a v I a t s
silhouette	s I l U w E t
volatile	v 0 l a t aI l
volatile	v 0 l a# t aI l
volatile	v 0 l a# t# @L
foolhardy	f u: l A@ d i
foolhardy	f u: l h A@ d I2
foolhardy	f u: l h A@ d i
foolhardy	f u: l h A@ r d i
shortening	S O@ ? n- I N
shortening	S O@ r t @ n I N
shortening	S O@ t @ n I N
shortening	S O@ t @ n I n
tributary	t r I b j U t @ r i
tributary	t r I b j u: t @ r I2
tributary	t r I b j u: t @ r i
tributary	t r I b j u: t e@ r i
xenophobia	z E n oU f oU b i@
applesauce	a p @L s O: s
whorehouse	O@ r aU s
whorehouse	h O@ h aU s
whorehouse	h o@ h aU s
whorehouse	h o@ r h aU s
jackhammer	dZ a k a m 3
jackhammer	dZ a k h a m 3
jackhammer	dZ a k h a m a#
inaugurate	I n O: g j U r eI t
reunited	r i: j U n aI t I2 d
reunited	r i: j u: n aI t E d
reunited	r i: j u: n aI t I2 d
reunited	r i: j u: n aI t# I# d
ethereal	i: T i@ r I2 ; @L
ethereal	i: T i@ r I2 @L
ethereal	i: t[ i@ r I2 ; @L
magazines	m a g a z i: n z
magazines	m a g a# z i: n z
cornmeal	k O@ n m i@ l
cornmeal	k O@ r n m i@ l
maniacal	m a# n aI@ k @L
maniacal	m a# n aI@ k a# l
withstood	w I D s t U d
withstood	w I d s t U d
patriarchs	p a t r I2 ; A@ k z
patriarchs	p a t r I2 A@ r k z
patriarchs	p eI t r I2 ; A@ k z
archbishop	A@ r tS b I S @ p
archbishop	A@ tS b I S @ p
zoologists	z U 0 l @ dZ I s t s
zoologists	z u: 0 l @ dZ I s t s
airfoils	e@ f OI l z
airfoils	e@ r f OI l z
layaway	l eI @ w eI
sabotaged	s a b @ t A: Z d
messieurs	m E s I ; 3: z
messieurs	m E s I VR z
messieurs	m E s I2 ; 3: z
flashbulb	f l a S b V l b
nothings	n V T I N z
nothings	n V t[ I N z
outvotes	aU t v oU t s
kamikaze	k a m I k A: z I
kamikaze	k a m I k A: z i
kamikaze	k a m I2 k A: z i
degeneracy	d I# dZ E n 3 r @ s i
degeneracy	d I2 dZ @ n 3 r @ s i
degeneracy	d I2 dZ E n 3 r @ s I2
degeneracy	d I2 dZ E n 3 r @ s i
envelopes	A: n v @ l oU p s
envelopes	E n v @ l oU p s
spirituals	s p I r I tS U @L z
spirituals	s p I r I tS u: @L z
spirituals	s p I r I tS u: a# l z
spirituals	s p I r I2 tS u: @L z
sensuality	s E n S u: a l I# t# i
sensuality	s E n s j U a l I2 t i
sensuality	s E n s j u: a l I2 t I2
sensuality	s E n s j u: a l I2 t i
sweeteners	s w i: ? n- 3 z
sweeteners	s w i: t @ n 3 z
croissant	k w A: s A~
shopkeeper	S 0 p k i: p 3
shopkeeper	S 0 p k i: p a#
germinated	dZ 3: m I# n eI t# I# d
germinated	dZ 3: m I2 n eI t I2 d
fantasizes	f aa n t a s aI z I2 z
fantasizes	f aa n t a# s aI z I# z
fantasizes	f aa n t a# s aI z I2 z
fantasizes	f aa n t a# s aI2 z I2 z
behemoths	b I# h i: m 0 T s
behemoths	b I2 ; i: m 0 T s
behemoths	b I2 h i: m 0 T s
behemoths	b I2 h i: m 0 t[ s
diuretic	d I j U r E t I k
diuretic	d I j u: r E t I k
diuretic	d I j u: r E t# I k
passersby	p a s 3 z b aI
passersby	p a s 3 z b aI2
tourmaline	t U@ m @ l aI n
tourmaline	t o@ m @ l aI n
impartial	I m p A@ S @L
impartial	I m p A@ r S @L
dartboard	d A@ r t b o@ r d
dartboard	d A@ t b O@ d
dartboard	d A@ t b o@ d
longhair	l 0 N g e@
longhair	l 0 N h e@
longhair	l 0 N h e@ r
longhair	l O2 N h e@
courtiers	k O@ t i@3 z
courtiers	k o@ r t i@3 r z
courtiers	k o@ t i@3 z
courtiers	k o@ t# i@3 z
geraniums	dZ @ r eI n i@ m z
azaleas	a z eI l i@ z
microwaved	m aI k r oU w eI v d
ordinarily	O@ d I n E r I2 l I2
ordinarily	O@ d I n E r I2 l i
ordinarily	O@ d I2 n e@ r I# l i
ordinarily	O@ r d I n E r I2 l i
multitask	m V l t i t aa s k
reshuffled	r I# S V f @L d
reshuffled	r I2 S V f @L d
tertiary	t 3: S j 3 r i
tertiary	t 3: S j @ r I2
tertiary	t 3: S j @ r i
checkpoint	tS E k p OI n t
cottonseed	k 0 ? n- s i: d
cottonseed	k 0 t 0 n s i: d
cottonseed	k 0 t @ n s i: d
fireproof	f aI a# p r u: f
fireproof	f aI3 p r u: f
fireproof	f aI@ p r U f
fireproof	f aI@ p r u: f
mortgages	m O@ g I dZ I# z
mortgages	m O@ g I dZ I2 z
mortgages	m O@ r g I dZ I2 z
beyond	b I# j O2 n d
beyond	b I2 j 0 n d
upbringing	V p b r I N I N
upbringing	V p b r I N I n
upbringing	V p b r I N g I N
upbringing	V p b r I N g I n
upbringing	V p b r I2 N I2 N
slouches	s l aU tS I# z
slouches	s l aU tS I2 z
workbench	w 3: k b E n tS
workbench	w VR k b E n tS
headgear	E d g i@3
headgear	h E d g i@3
headgear	h E d g i@3 r
armchairs	A@ m tS e@ z
armchairs	A@ r m tS e@ r z
comforters	k V m f 3 t 3 z
comforters	k V m f 3 t a# z
comforters	k V m f 3 t# 3 z
demoralize	d I# m A: r @L aI z
demoralize	d I# m O: r @L aI z
demoralize	d I2 m 0 r @L aI z
demoralize	d I2 m 0 r a# l aI z
demoralize	d I2 m @ r @L aI2 z
vortex	v O@ r t E k s
vortex	v O@ t E k s
vortex	v O@ t2 E k s
fatherland	f A: D 3: l @ n d
fatherland	f A: D VR l @ n d
fatherland	f A: d 3: l @ n d
genres	Z 0 n r @ z
magnesium	m a g n i: z i@ m
withdraws	w I T d r O: z
withdraws	w I t[ d r O: z
blotchier	b l 0 tS i 3
blotchier	b l 0 tS i ; 3
blotchier	b l 0 tS i ; a#
machismo	m a# tS I z m oU
halftimes	A: f t aI m z
halftimes	h A: f t aI m z
halftimes	h a f t2 aI m z
gauchos	g O: tS oU z
severely	s I# v i@3 l i
severely	s I2 v i@3 l I
severely	s I2 v i@3 l i
severely	s I2 v i@3 r l i
caretakers	k e@ r t eI k 3 z
caretakers	k e@ t eI k 3 z
caretakers	k e@ t# eI k 3 z
tutelage	t j u: t E l I2 dZ
tutelage	t u: t# E l I2 dZ
ballplayer	b O: l p l eI 3
ballplayer	b O: l p l eI a#
footpath	f U t p aa T
footpath	f U t p aa t[
thyself	D aI s E l f
thyself	d aI s E l f
vaudeville	v O: d v I l
repairmen	r I# p e@ m E n
repairmen	r I2 p e@ m E n
repairmen	r I2 p e@ r m E n
reservoir	r E z 3 v w A@
reservoir	r E z 3 v w A@ r
clothiers	k l oU D i@3 r z
clothiers	k l oU D i@3 z
clothiers	k l oU d i@3 z
triangular	t r aI ; a N g j U l 3
triangular	t r aI ; a N g j U l a#
triangular	t r aI a N g j U l 3
triangular	t r aI a N g j U l a#
triangular	t r aI2 a N g j U l 3
certainly	s 3: ? n- l i
certainly	s 3: t @ n l I2
certainly	s 3: t @ n l i
pajamas	p a# dZ A: m @ z
shopworn	S 0 p w O@ n
shopworn	S 0 p w VR n
shopworn	S 0 p w o@ n
luxurious	l V g Z U@ r i@ s
luxurious	l V g Z o@ r i@ s
zucchini	z V k i: n I
zucchini	z V k i: n i
barracuda	b a r a k j u: d a#
barracuda	b a r a# k j u: d @
barracuda	b a r a# k j u: d V
barracuda	b a r a# k j u: d a#
charwomen	tS A@ r w I m I n
charwomen	tS A@ w I m I n
charwomen	tS A@ w I2 m I n
unwisely	V n w aI z l I2
unwisely	V n w aI z l i
unwisely	V n w aI2 z l i
farthest	f A@ D I2 s t
farthest	f A@ d I2 s t
farthest	f A@ r D I2 s t
morphology	m O@ f 0 l @ dZ I2
morphology	m O@ f 0 l @ dZ i
morphology	m O@ r f 0 l @ dZ i
churchyard	tS 3: tS j A@ d
churchyard	tS VR tS j A@ r d
rethought	r I# T O: t
rethought	r I2 T O: t
rethought	r I2 t[ O: t
duodenal	d j u: oU d n @L
duodenal	d j u: oU d n a# l
duodenal	d u: oU d n @L
cobweb	k 0 b w E b
swathe	s w 0 t
swathe	s w 0 t h
pitchfork	p I tS f O@ k
pitchfork	p I tS f O@ r k
antiwar	a n t I w O@
antiwar	a n t I w O@ r
sorrowful	s 0 r oU f @L
sorrowful	s A: r oU f @L
cheerfully	tS i@3 f @ l I2
cheerfully	tS i@3 f @ l i
cheerfully	tS i@3 f V l i
cheerfully	tS i@3 r f @ l i
dovetails	d V v t eI l z
mimeograph	m I m i@ g r aa f
judgeship	dZ V dZ S I p
inadequacy	I n a d I k w @ s I2
inadequacy	I n a d I k w @ s i
inadequacy	I n a d I2 k w @ s i
jostling	dZ 0 s @L I2 N
jostling	dZ 0 s @L I2 n
although	O: l D oU
although	O: l d oU
fiberglass	f aI b 3 g l aa s
northerner	n O@ D 3 n 3
northerner	n O@ D 3 n a#
northerner	n O@ d 3 n a#
northerner	n O@ r D 3 n 3
inherently	I2 n h i@ r @ n t l I2
inherently	I2 n h i@ r @ n t l i
inherently	I2 n h i@ r E n t l i
inherently	I2 n i@ r @ n t l i
decorative	d E k @- r @ t I v
messiah	m E s aI@
spearhead	s p i@3 h E d
spearhead	s p i@3 r E d
spearhead	s p i@3 r h E d
overcooked	oU v 3 k U k t
buttonhole	b V ? n- h oU l
buttonhole	b V t 0 n h oU l
buttonhole	b V t @ n h oU l
buttonhole	b V t @ n oU l
cuttlefish	k V t @L f I S
cuttlefish	k V t# @L f I S
leviathan	l E v aI@ T @ n
leviathan	l E v aI@ t[ a# n
soybeans	s OI b i: n z
gridiron	g r I d aI3 n
gridiron	g r I d aI@ n
koalas	k oU A: l @ z
mongooses	m 0 N g U s I2 z
mongooses	m 0 N g u: s I2 z
mongooses	m O2 N g u: s I# z
dachshunds	d a tS S V n d z
daubed	d O: b d
nightmares	n aI t m e@ r z
nightmares	n aI t m e@ z
gouger	g aU dZ 3
gouger	g aU dZ a#
horseshoes	O@ s S u: z
horseshoes	h O@ r s S U z
horseshoes	h O@ s S u: z
unfaithful	V n f eI T f @L
unfaithful	V n f eI t[ f @L
shakedowns	S eI k d aU n z
diphthong	d I f T 0 N
diphthong	d I f T 0 n
diphthong	d I f t[ 0 n
archetypes	A@ k I2 t aI p s
archetypes	A@ k I2 t2 aI p s
archetypes	A@ r k I2 t aI p s
outshining	aU t S aI n I N
outshining	aU t S aI n I n
entourage	0 n t U r A: Z
entourage	0 n t2 U r A: Z
leotard	l i@ t A@ d
leotard	l i@ t A@ r d
leotard	l i@ t2 A@ d
starvation	s t A@ r v eI S @ n
starvation	s t A@ v eI S @ n
starvation	s t A@ v eI S V n
autism	O: t I z @ m
autism	O: t2 I z @ m
caesareans	s i: s e@ r i@ n z
maladroit	m a l a d r OI t
maladroit	m a l a# d r OI t
hyacinths	aI a# s I n T s
hyacinths	h aI ; a# s I n T s
hyacinths	h aI a s I n t[ s
hyacinths	h aI a# s I n T s
hyacinths	h aI2 a# s I n T s
haranguing	a# r a N g I N
haranguing	h 3 r a N I N
haranguing	h a# r a N I N
haranguing	h a# r a N I n
haranguing	h a# r a N g I n
coauthored	k oU O: T 3 d
coauthored	k oU O: t[ 3 d
oarlock	O@ l 0 k
oarlock	o@ l 0 k
oarlock	o@ r l 0 k
sequoias	s E k w OI @ z
prioritize	p r aI 0 r I t aI z
prioritize	p r aI ; 0 r I t aI z
prioritize	p r aI ; A: r I2 t aI z
prioritize	p r aI ; O: r I2 t aI z
prioritize	p r aI2 0 r I t aI2 z
abortions	a# b O@ S @ n z
abortions	a# b O@ S V n z
abortions	a# b O@ r S @ n z
xylophone	z aI l 0 f oU n
xylophone	z aI l @ f oU n
tortilla	t O@ r t i: ; a#
tortilla	t O@ t i: ; a#
kumquat	k V m k w a t
moiety	m OI I2 t I2
moiety	m OI I2 t i
moiety	m OI I2 t# i
iceberg	aI s b 3: g
iceberg	aI s b VR g
deuterium	d j U t i@3 r i ; @ m
deuterium	d j u: t i@3 r i ; @ m
deuterium	d j u: t i@3 r i @ m
kerchiefs	k 3: tS i: f s
cowgirls	k aU g 3: l z
cowgirls	k aU g IR l z
corduroy	k O@ d 3 r- OI
corduroy	k O@ r d @ r- OI
recyclable	r I# s aI k @L @ b @L
recyclable	r I2 s aI k @L @ b @L
soliloquy	s @ l I l 0 k w I
soliloquy	s @ l I l @ k w I
soliloquy	s @ l I l @ k w i
sanctify	s aa N k t I# f aI
sanctify	s aa N k t I2 f aI
sanctify	s aa N k t I2 f aI2
lethargic	l E T A@ dZ I k
lethargic	l E T A@ r dZ I k
lethargic	l E t[ A@ dZ I k
firmware	f 3: m w e@
firmware	f IR m w e@ r
yogurt	j 0 g 3: t
yogurt	j 0 g VR t
yogurt	j oU g 3 t
homemakers	h oU m m eI k 3 z
homemakers	oU m m eI k 3 z
threatened	T r E ? n- d
threatened	T r E t @ n d
threatened	t[ r E t @ n d
evacuees	I2 v a k j U i: z
evacuees	I2 v a k j u: i: z
blithely	b l aI D l I2
blithely	b l aI D l i
blithely	b l aI d l i
blithely	b l aI2 D l i
doomsday	d u: m s d eI
hedgehog	E dZ 0 g
hedgehog	h E dZ h 0 g
unlawfully	V n l O: f @ l I2
unlawfully	V n l O: f @ l i
unlawfully	V n l O: f V l i
gargantuan	g A@ g a n tS u: @ n
gargantuan	g A@ g aa n t j u: @ n
gargantuan	g A@ r g aa n t j U @ n
enclosures	E N k l oU Z 3 z
enclosures	I N k l oU Z 3 z
newsflash	n j u: z f l a S
newsflash	n u: z f l a S
sympathize	s I m p @ T aI z
sympathize	s I m p @ T aI2 z
sympathize	s I m p @ t[ aI z
changeover	tS eI n dZ oU v 3
changeover	tS eI n dZ oU v a#
twentieth	t w E n t i@ T
twentieth	t w E n t i@ t[
outermost	aU t 3 m oU s t
outermost	aU t# 3 m oU s t
zombies	z 0 m b i z
skyward	s k aI w 3 d
ballyhooed	b a l I2 ; u: d
ballyhooed	b a l I2 h u: d
unbiased	V n b aI@ s t
bazaars	b a# z A@ r z
bazaars	b a# z A@ z
avowedly	a# v aU I# d l i
avowedly	a# v aU I2 d l I2
avowedly	a# v aU I2 d l i
fraudulent	f r O: d j U l @ n t
fraudulent	f r O: d j U l E n t
fraudulent	f r O: dZ u: l @ n t
superpower	s u: p 3 p aU 3
superpower	s u: p 3 p aU a#
mouths	m aU D z
mouths	m aU d z
enshrouded	E n S r aU d E d
enshrouded	E n S r aU d I# d
enshrouded	E n S r aU d I2 d
enshrouded	I n S r aU d I2 d
songwriter	s 0 N r aI t 3
songwriter	s 0 N r aI t a#
songwriter	s O2 N r aI t# 3
arithmetic	3 r I T m @ t I k
arithmetic	a# r I T m @ t I k
arithmetic	a# r I t[ m @ t I k
serialized	s i@3 r i ; @L aI z d
serialized	s i@3 r i ; @L aI2 z d
serialized	s i@3 r i ; a# l aI z d
serialized	s i@3 r i @L aI z d
earplug	i@3 p l V g
earplug	i@3 r p l V g
sociable	s oU S i@ b @L
sociable	s oU S i@ b E l
epistolary	I# p I2 s t oU l e@ r i
epistolary	I2 p I s t oU l @ r I2
epistolary	I2 p I s t oU l @ r i
deregulate	d i: r E g j U l eI t
disjointed	d I2 s dZ OI n t E d
disjointed	d I2 s dZ OI n t I# d
disjointed	d I2 s dZ OI n t I2 d
timetables	t aI m t eI b @L z
firehouses	f aI a# h aU z I2 z
firehouses	f aI3 h aU z I# z
firehouses	f aI@ h aU z I# z
firehouses	f aI@ h aU z I2 z
firehouses	f aI@ r aU z I2 z
boycotting	b OI k 0 t I N
boycotting	b OI k 0 t I n
boycotting	b OI k 0 t# I N
bothersome	b 0 D 3 s V m
bothersome	b 0 d a# s V m
watchword	w 0 tS w 3: d
watchword	w 0 tS w VR d
blowtorch	b l oU t O@ r tS
blowtorch	b l oU t O@ tS
blowtorch	b l oU t# O@ tS
cautionary	k O: S @ n @ r I2
cautionary	k O: S @ n @ r i
cautionary	k O: S @ n E r i
cautionary	k O: S V n @ r i
retirement	r I# t aI3 m @ n t
retirement	r I# t aI@ m @ n t
retirement	r I2 t aI a# m E n t
retirement	r I2 t aI@ m @ n t
arbitrary	A@ b I t r @ r I2
arbitrary	A@ b I t r @ r i
arbitrary	A@ b I2 t r e@ r i
arbitrary	A@ r b I t r @ r i
exuberance	E g z j u: b 3 r @ n s
exuberance	E g z j u: b 3 r a# n s
exuberance	I g z j u: b 3 r @ n s
gigantic	dZ aI g aa n t I k
promissory	p r 0 m I s s @ r I2
promissory	p r 0 m I s s @ r i
promissory	p r 0 m I2 s s 3 r i
promissory	p r 0 m I2 s s @ r i
turnoff	t 3: n 0 f
turnoff	t 3: n O2 f
turnoff	t VR n 0 f
woodchuck	w U d tS V k
coitus	k OI t @ s
coitus	k OI t# @ s
kowtow	k aU t aU
kowtow	k aU t2 aU
midshipmen	m I d S I p m E n
midshipmen	m I d S I2 p m E n
passageway	p a s I2 dZ w eI
bighearted	b I g A@ t I2 d
bighearted	b I g h A@ r t I2 d
bighearted	b I g h A@ t E d
bighearted	b I g h A@ t I2 d
bighearted	b I g h A@ t# I# d
demurely	d I# m j U@ l i
demurely	d I2 m j U@ l I2
demurely	d I2 m j U@ l i
demurely	d I2 m j o@ l i
teletypes	t E l I# t2 aI p s
teletypes	t E l I2 t aI p s
falsifying	f 0 l s I2 f aI I N
falsifying	f 0 l s I2 f aI I n
falsifying	f 0 l s I2 f aI2 I N
falsifying	f O2 l s I# f aI I N
convulsion	k @ n v V l S @ n
convulsion	k @ n v V l S V n
thankfully	T a N k f @ l I2
thankfully	T a N k f @ l i
thankfully	t[ a N k f V l i
downgraded	d aU N g r eI d I# d
downgraded	d aU N g r eI d I2 d
woebegone	w oU b I# g 0 n
woebegone	w oU b I2 g 0 n
separately	s E p @- r @ t l I2
separately	s E p @- r @ t l i
logbook	l 0 g b U k
logbook	l O2 g b U k
thereby	D e@ b aI
thereby	D e@ r b aI2
thereby	d e@ b aI
mayoralty	m e@ r @L t I2
mayoralty	m e@ r @L t i
mayoralty	m eI o@ r @L t# i
amortizing	a# m O@ r t aI2 z I N
amortizing	a# m O@ t aI z I N
amortizing	a# m O@ t aI z I n
amortizing	a# m O@ t# aI z I N
lumbago	l V m b eI g oU
overexpose	oU v 3 r- E k s p oU z
overexpose	oU v 3 r- I k s p oU z
overexpose	oU v @ r- E k s p oU z
hitchhiked	I tS aI k t
hitchhiked	h I tS h aI k t
locales	l oU k aa l z
heretical	I2 r E t I k @L
heretical	h I# r E t# I k @L
heretical	h I2 r E t I k @L
heretical	h I2 r I2 t I k @L
southbound	s aU T b aU n d
southbound	s aU t[ b aU n d
drawers	d r O@ r z
drawers	d r O@ z
latte	l A: t eI
latte	l A: t2 eI
thumbnail	T V m n eI l
thumbnail	t[ V m n eI l
loincloth	l OI N k l 0 T
loincloth	l OI N k l 0 t[
loincloth	l OI N k l O2 T
rutabaga	r U t a# b A: g V
rutabaga	r u: t a b A: g a#
rutabaga	r u: t a# b A: g @
rutabaga	r u: t a# b A: g a#
rutabaga	r u: t# a# b A: g @
wanderlust	w 0 n d 3 l V s t
wanderlust	w O2 n d 3 l V s t
desktops	d E s k t 0 p s
desktops	d E s k t2 0 p s
savagely	s a v I2 dZ l I2
savagely	s a v I2 dZ l i
fathomable	f a D @ m @ b @L
fathomable	f a d @ m @ b @L
everywhere	E v r I2 w e@
everywhere	E v r I2 w# e@ r
towels	t aU @L z
towels	t aU E l z
liturgy	l I t 3: dZ I2
liturgy	l I t 3: dZ i
liturgy	l I t VR dZ i
liturgy	l I t# 3: dZ i
anxieties	a N z aI@ t i z
anxieties	a N z aI@ t# i z
pathogenic	p a T oU dZ E n I k
pathogenic	p a t[ oU dZ E n I k
transverse	t r a n s v 3: s
depository	d I# p 0 z I2 t o@ r i
depository	d I2 p 0 z I t @ r I2
depository	d I2 p 0 z I t @ r i
depository	d I2 p @ z I t @ r i
regimes	r eI Z i: m z
hafnium	a f n i@ m
hafnium	h a f n i@ m
aboveboard	a# b V v b O@ d
aboveboard	a# b V v b o@ d
aboveboard	a# b V v b o@ r d
curiosity	k j U@ r I2 ; 0 s I2 t I2
curiosity	k j U@ r I2 ; 0 s I2 t i
curiosity	k j U@ r I2 ; O2 s I# t# i
curiosity	k j U@ r i: ; 0 s I2 t i
curiosity	k j o@ r I2 ; 0 s I2 t i
effeminate	E f E m I# n eI t
effeminate	E f E m I2 n eI t
airlifted	e@ l I f t E d
airlifted	e@ l I f t I# d
airlifted	e@ l I f t I2 d
airlifted	e@ r l I f t I2 d
herbivore	3: b I v O@
herbivore	h 3: b I v O@
herbivore	h 3: b I v o@
herbivore	h 3: b I v o@ r
herbivore	h 3: b I2 v o@
portfolios	p O@ t f oU l I2 ; oU z
portfolios	p o@ r t f oU l i: ; oU z
portfolios	p o@ t f oU l I2 ; oU z
jalopy	dZ a# l 0 p I2
jalopy	dZ a# l 0 p i
touchdown	t V tS d aU n
grapevine	g r eI p v aI n
flashguns	f l a S g V n z
seesawing	s i: s O: I N
seesawing	s i: s O: I n
seesawing	s i: s O: r I N
seesawing	s i: s O: r I n
movements	m u: v m @ n t s
movements	m u: v m E n t s
admirers	a# d m aI3 r 3 z
admirers	a# d m aI@ r 3 z
stochastic	s t @ tS aa s t I k
poorhouse	p U@ h aU s
poorhouse	p U@ r aU s
poorhouse	p o@ h aU s
hodgepodge	0 dZ p 0 dZ
hodgepodge	h 0 dZ p 0 dZ
smartening	s m A@ ? n- I N
smartening	s m A@ r t @ n I N
smartening	s m A@ t @ n I N
smartening	s m A@ t @ n I n
dwarves	d w O@ r v z
dwarves	d w O@ v z
naively	n aI i: v l I2
naively	n aI i: v l i
naively	n aI2 i: v l i
brochure	b r oU S 3
brochure	b r oU S U@ r
brochure	b r oU S a#
specialist	s p E S @L I s t
elbowroom	E l b oU r U m
elbowroom	E l b oU r u: m
staircases	s t e@ k eI s I# z
staircases	s t e@ k eI s I2 z
staircases	s t e@ r k eI s I2 z
militiamen	m I l I S I ; eI m E n
militiamen	m I l I S I eI m E n
militiamen	m I l I2 S I ; eI m E n
witchcraft	w I tS k r aa f t
cutoffs	k V t 0 f s
cutoffs	k V t# 0 f s
heavyset	E v i s E t
heavyset	h E v i s E t
uniformly	j u: n I f O@ m l I2
uniformly	j u: n I f O@ m l i
uniformly	j u: n I f O@ r m l i
uniformly	j u: n I2 f O@ m l i
stopgap	s t 0 p g a p
deities	d eI @ t i z
deities	d i: ; @ t2 i z
bookkeeper	b U k k i: p 3
bookkeeper	b U k k i: p a#
handiwork	a n d i w 3: k
handiwork	h a n d i w 3: k
handiwork	h a n d i w VR k
shamrock	S a m r 0 k
snarled	s n A@ l d
snarled	s n A@ r l d
torpedoing	t O@ p i: d oU I N
torpedoing	t o@ p i: d oU I N
torpedoing	t o@ p i: d oU I n
torpedoing	t o@ r p i: d oU I N
recharging	r I# tS A@ dZ I2 N
recharging	r I2 tS A@ dZ I2 N
recharging	r I2 tS A@ dZ I2 n
recharging	r I2 tS A@ r dZ I2 N
staunchly	s t O: n tS l I2
staunchly	s t O: n tS l i
overthrew	oU v 3 T r u:
overthrew	oU v 3 t[ r u:
matchmaker	m a tS m eI k 3
matchmaker	m a tS m eI k a#
guavas	g w A: v @ z
bagpipes	b a g p aI p s
seaworthy	s i: w 3: D i
seaworthy	s i: w 3: d i
seaworthy	s i: w @ D I2
seaworthy	s i: w @ D i
seaworthy	s i: w VR D i
advantaged	a# d v aa n t I2 dZ d
reelection	r i: ; I# l E k S @ n
reelection	r i: ; I2 l E k S @ n
reelection	r i: ; I2 l E k S V n
nastiness	n aa s t i n @ s
nastiness	n aa s t i n E s
cushy	k U S I2
cushy	k U S i
pussyfoot	p U s I f U t
pussyfoot	p U s I2 f U t
cordially	k O@ d I2 ; @ l I2
cordially	k O@ d I2 ; @ l i
cordially	k O@ dZ @L i
cordially	k O@ r d I2 @ l i
coequal	k oU i: k w @L
satires	s a t aI a# z
satires	s a t aI@ z
satires	s a t# aI3 z
satires	s a t# aI@ z
gargoyles	g A@ g OI l z
gargoyles	g A@ r g OI l z
sooty	s U t I2
sooty	s U t i
sooty	s U t# i
toying	t OI I N
toying	t OI I n
hazelnut	eI z @L n V t
hazelnut	h eI z @L n V t
hazelnut	h eI z I2 l n V t
firebombed	f aI a# b 0 m d
firebombed	f aI3 b 0 m d
firebombed	f aI@ b 0 m d
absorbency	a# b s O@ b @ n s i
absorbency	a# b s o@ b @ n s I2
absorbency	a# b s o@ b @ n s i
absorbency	a# b s o@ r b @ n s i
befuddled	b I# f V d @L d
befuddled	b I2 f V d @L d
irrational	I2 r a S @- n @L
irrational	I2 r a S @- n a# l
dishwasher	d I S w 0 S 3
dishwasher	d I S w 0 S a#
hairstyle	e@ s t aI l
hairstyle	h e@ r s t aI l
hairstyle	h e@ s t aI l
toothpaste	t u: T p eI s t
toothpaste	t u: t[ p eI s t
toothpaste	t2 u: T p eI s t
circumvent	s 3: k @ m v E n t
circumvent	s IR k @ m v E n t
variegated	v e@ r I g eI t I2 d
variegated	v e@ r I2 g eI t# I# d
warpath	w O@ p aa T
warpath	w O@ p aa t[
warpath	w O@ r p aa T
slathering	s l aa D 3 r- I N
slathering	s l aa D 3 r- I n
slathering	s l aa D @ r- I N
slathering	s l aa d 3 r- I n
tambourine	t a m b 3 r- i: n
tambourine	t a m b 3: r i: n
tambourine	t a m b @ r- i: n
tambourine	t a m b VR r i: n
charitably	tS a r I t @ b l I2
charitably	tS a r I t @ b l i
charitably	tS a r I t# @ b l i
fairground	f e@ g r aU n d
fairground	f e@ r g r aU n d
coordinate	k oU O@ d I# n @ t
coordinate	k oU O@ d I2 n @ t
coordinate	k oU O@ r d I2 n @ t
newscaster	n j u: z k aa s t 3
newscaster	n j u: z k aa s t a#
newscaster	n u: z k aa s t 3
staccato	s t a# k A: t oU
staccato	s t a# k A: t# oU
tourneys	t U@ n i z
tourneys	t o@ n i z
obfuscate	0 b f @ s k eI t
obfuscate	0 b f V s k eI t
mealtime	m i: l t aI m
mealtime	m i: l t2 aI m
sweetheart	s w i: t A@ t
sweetheart	s w i: t h A@ r t
sweetheart	s w i: t h A@ t
pulsar	p V l s A@
pulsar	p V l s A@ r
graybeard	g r eI b i@3 d
graybeard	g r eI b i@3 r d
barbershop	b A@ b 3 S 0 p
barbershop	b A@ r b 3 S 0 p
youngsters	j V N s t 3 z
youngsters	j V N s t a# z
melange	m eI l 0 n Z
coagulate	k oU a g j U l eI t
celestial	s @ l E s t j @L
lasagna	l @ z A: n j @
lasagna	l @ z a n j @
lasagna	l @ z a n j V
lasagna	l @ z a n j a#
showiest	S oU i ; I2 s t
showiest	S oU i I2 s t
goodnight	g U d n aI t
idealized	aI d i@ l aI z d
idealized	aI d i@ l aI2 z d
biography	b aI 0 g r @ f I2
biography	b aI 0 g r @ f i
biography	b aI ; 0 g r @ f i
biography	b aI2 0 g r @ f i
somethings	s V m T I N z
somethings	s V m t[ I N z
observed	0 b z 3: v d
observed	@ b z 3: v d
rivalries	r aI v @L r i z
rivalries	r aI2 v @L r i z
mistletoe	m I s @L t oU
humidifier	h j u: m I d I f aI@
humidifier	h j u: m I2 d I f aI3
humidifier	j u: m I d I f aI@
humidifier	j u: m I2 d I f aI@
forebears	f O@ b e@ z
forebears	f O@ r b e@ r z
postmodern	p oU s t m 0 d 3 n
hawthorns	O: T O@ n z
hawthorns	h O: T O@ n z
hawthorns	h O: T O@ r n z
hawthorns	h O: t[ O@ n z
schnauzer	S n O: z 3
schnauzer	S n O: z a#
voyeurism	v OI 3 r- I z @ m
voyeurism	v OI @ r- I z @ m
flagships	f l a g S I p s
solubility	s 0 l j U b I l I2 t i
solubility	s 0 l j u: b I l I# t# i
solubility	s 0 l j u: b I l I2 t I2
solubility	s 0 l j u: b I l I2 t i
withhold	w I D h oU l d
withhold	w I D oU l d
withhold	w I d h oU l d
apothecary	a# p 0 T I2 k @ r I2
apothecary	a# p 0 T I2 k @ r i
apothecary	a# p 0 T I2 k e@ r i
apothecary	a# p 0 t[ I2 k @ r i
porphyry	p O@ f I r i
porphyry	p o@ f I r I2
porphyry	p o@ f I r i
porphyry	p o@ r f I r i
forewoman	f O@ r w U m @ n
forewoman	f O@ w U m @ n
yesteryear	j E s t 3 j i@3
yesteryear	j E s t 3 j i@3 r
playhouses	p l eI aU z I2 z
playhouses	p l eI h aU z I# z
playhouses	p l eI h aU z I2 z
negativity	n E g a t I v I2 t i
negativity	n E g a# t I v I# t# i
negativity	n E g a# t I v I2 t I2
negativity	n E g a# t I v I2 t i
technology	t E k n 0 l @ dZ I2
technology	t E k n 0 l @ dZ i
technology	t2 E k n 0 l @ dZ i
adjunct	a d dZ V N k t
demagogy	d E m a g 0 g i
demagogy	d E m a# g 0 g I2
demagogy	d E m a# g 0 g i
enthusiast	E n T j u: z i ; a s t
enthusiast	E n T j u: z i a s t
enthusiast	E n T u: z i ; a s t
enthusiast	E n t[ j u: z i ; a s t
enthusiast	I n T j u: z i ; a s t
earshot	i@3 S 0 t
earshot	i@3 r S 0 t
corridors	k 0 r I d O@ z
corridors	k 0 r I d o@ r z
corridors	k 0 r I d o@ z
corridors	k A: r I2 d o@ z
corridors	k O2 r I2 d o@ z
wrongdoer	r 0 N d U 3
wrongdoer	r 0 N d u: 3
wrongdoer	r 0 N d u: a#
wrongdoer	r O2 N d u: 3
momentary	m oU m @ n t @ r I2
momentary	m oU m @ n t @ r i
momentary	m oU m @ n t2 e@ r i
desired	d I2 z aI3 d
desired	d I2 z aI@ d
wildflower	w aI l d f l aU 3
wildflower	w aI l d f l aU a#
henceforth	E n s f O@ T
henceforth	h E n s f O@ T
henceforth	h E n s f o@ T
henceforth	h E n s f o@ r T
henceforth	h E n s f o@ t[
deerskin	d i@3 r s k @ n
deerskin	d i@3 s k I n
bossier	b 0 s I 3
bossier	b 0 s I ; 3
bossier	b 0 s I ; a#
bossier	b O2 s I ; 3
followup	f 0 l oU V p
summertime	s V m 3 t aI m
summertime	s V m 3 t2 aI m
metacarpal	m E t @ k A@ p @L
metacarpal	m E t @ k A@ p a# l
metacarpal	m E t @ k A@ r p @L
metacarpal	m E t# @ k A@ p @L
psychiatry	s aI k aI@ t r I2
psychiatry	s aI k aI@ t r i
savagery	s a v I dZ r I2
savagery	s a v I dZ r i
awareness	a# w e@ n @ s
awareness	a# w e@ n E s
awareness	a# w e@ r n @ s
papas	p A: p @ z
papas	p a# p A: z
offhand	0 f a n d
offhand	0 f h a n d
offhand	O2 f h a n d
hornpipe	O@ n p aI p
hornpipe	h O@ n p aI p
hornpipe	h o@ n p aI p
hornpipe	h o@ r n p aI p
gluten	g l u: ? n-
gluten	g l u: t @ n
largeness	l A@ dZ n @ s
largeness	l A@ r dZ n @ s
northward	n O@ T w 3 d
northward	n O@ r T w 3 d
northward	n O@ t[ w 3 d
ruggedly	r V g I# d l i
ruggedly	r V g I2 d l I2
ruggedly	r V g I2 d l i
ahoy	a# OI
ahoy	a# h OI
perjured	p 3: dZ j U@ d
perjured	p 3: dZ j o@ d
employees	E m p l OI i: z
employees	I m p l OI i: z
brochures	b r oU S 3 z
brochures	b r oU S U@ r z
shtick	E s eI tS t I k
ovulation	0 v j U l eI S @ n
ovulation	0 v j U l eI S V n
mutuality	m j U tS U a l I2 t i
mutuality	m j u: tS u: a l I# t# i
mutuality	m j u: tS u: a l I2 t I2
mutuality	m j u: tS u: a l I2 t i
normalcy	n O@ m @L s i
normalcy	n o@ m @L s I2
normalcy	n o@ m @L s i
normalcy	n o@ r m @L s i
gourmets	g U@ m eI s
gourmets	g o@ m eI s
disrepute	d I s r I2 p j u: t
flapjack	f l a p dZ a k
waveform	w eI v f O@ m
waveform	w eI v f O@ r m
pluralized	p l U@ r @L aI z d
pluralized	p l U@ r @L aI2 z d
pluralized	p l o@ r a# l aI z d
salamis	s a# l A: m i z
dogfish	d 0 g f I S
fugitives	f j u: dZ I# t I v z
fugitives	f j u: dZ I2 t I v z
stepfather	s t E p f A: D 3
stepfather	s t E p f A: D a#
stepfather	s t E p f A: d a#
satiety	s a t aI@ t I
satiety	s a t aI@ t i
satiety	s a t aI@ t# i
vehicles	v i@ k @L z
defiantly	d I# f aI@ n t l i
defiantly	d I2 f aI@ n t l I2
defiantly	d I2 f aI@ n t l i
newsreels	n j u: z r i: l z
newsreels	n u: z r i: l z
hometown	h oU m t aU n
hometown	h oU m t2 aU n
hometown	oU m t aU n
equanimity	i: k w a n I m I2 t i
equanimity	i: k w a# n I m I# t# i
equanimity	i: k w a# n I m I2 t I2
equanimity	i: k w a# n I m I2 t i
videotaped	v I d I2 ; oU t eI p t
videotaped	v I d I2 ; oU t2 eI p t
videotaped	v I d I2 oU t eI p t
shoehorn	S u: O@ n
shoehorn	S u: h O@ n
shoehorn	S u: h O@ r n
trachea	t r a# k i@
monotheism	m 0 n oU T i: ; I z @ m
monotheism	m 0 n oU t[ i: ; I z @ m
colloquium	k @ l oU k w i@ m
digestion	d aI dZ E s tS @ n
digestion	d aI dZ E s tS V n
corncob	k O@ N k 0 b
corncob	k O@ r N k 0 b
freshmen	f r E S m E n
dangling	d a N g @- l I2 N
dangling	d a N g @- l I2 n
bedtime	b E d t aI m
bedtime	b E d t2 aI m
marjoram	m A@ dZ O@ r a m
marjoram	m A@ dZ o@ r a m
marjoram	m A@ r dZ o@ r a m
livestock	l aI v s t 0 k
livestock	l aI2 v s t 0 k
subjugate	s V b dZ U g eI t
subjugate	s V b dZ u: g eI t
flourishes	f l 3: r I2 S I# z
flourishes	f l V r I2 S I2 z
liftoff	l I f t 0 f
liftoff	l I f t O2 f
traumatize	t r O: m a t aI z
traumatize	t r O: m a# t aI z
traumatize	t r O: m a# t aI2 z
injurious	I n dZ U@ r i@ s
injurious	I n dZ o@ r i@ s
borscht	b O@ S t
borscht	b o@ S t
borscht	b o@ r S t
lethal	l i: T @L
lethal	l i: t[ @L
choicer	tS OI s 3
choicer	tS OI s a#
potash	p 0 t a S
potash	p 0 t# a S
airport	e@ p O@ t
airport	e@ p o@ t
airport	e@ r p o@ r t
soothingly	s u: D I N l I2
soothingly	s u: D I N l i
soothingly	s u: d I N l i
aqueduct	a k w I# d V k t
aqueduct	a k w I2 d V k t
overwhelms	oU v 3 w E l m z
overwhelms	oU v 3 w# E l m z
patenting	p a ? n- t# I N
patenting	p eI t @ n t I N
patenting	p eI t @ n t I n
casualties	k a Z U @L t i z
casualties	k a Z u: @L t i z
casualties	k a Z u: @L t# i z
coercive	k oU 3: s I v
llano	l# a n oU
onto	0 n t U
onto	0 n t2 U
aftermaths	aa f t 3 m a T s
aftermaths	aa f t 3 m a t[ s
protozoa	p r oU t oU z oU @
protozoa	p r oU t oU z oU V
protozoa	p r oU t oU z oU a#
protozoa	p r oU t# oU z oU @
nuclei	n j u: k l I ; I2
nuclei	n j u: k l I ; i
nuclei	n j u: k l I i
nuclei	n u: k l I ; i
subplots	s V b p l 0 t s
rendezvous	r 0 n d I2 v U
rendezvous	r 0 n d I2 v u:
warehouses	w e@ h aU z I# z
warehouses	w e@ h aU z I2 z
warehouses	w e@ r aU z I2 z
warehouses	w e@ r h aU z I2 z
boyhood	b OI U d
boyhood	b OI h U d
ringmaster	r I N m aa s t 3
ringmaster	r I N m aa s t a#
wiretaps	w aI a# t a p s
wiretaps	w aI3 t2 a p s
wiretaps	w aI@ t a p s
wiretaps	w aI@ t2 a p s
subversion	s @ b v 3: S @ n
subversion	s @ b v 3: S V n
subversion	s @ b v 3: Z @ n
shutout	S V t aU t
shutout	S V t# aU t
sugary	S U g 3 r- I2
sugary	S U g 3 r- i
sugary	S U g @ r- i
jihadists	dZ I2 ; A: d I s t s
jihadists	dZ I2 h A: d I s t s
hussar	V z A@
hussar	h V z A@
hussar	h V z A@ r
torches	t O@ tS I2 z
torches	t o@ r tS I2 z
torches	t o@ tS I# z
torches	t o@ tS I2 z
kittens	k I ? n- z
kittens	k I t @ n z
nightshirt	n aI t S 3: t
nightshirt	n aI t S IR t
starfish	s t A@ f I S
starfish	s t A@ r f I S
lifeboats	l aI f b oU t s
filleted	f I l I t I2 d
filleted	f I2 l eI I# d
thyroid	T aI r OI d
thyroid	t[ aI r OI d
saltwater	s 0 l t w O: t 3
saltwater	s 0 l t w O: t a#
saltwater	s O2 l t w O: t# 3
midterms	m I d t 3: m z
messiahs	m E s aI@ z
enhancer	E n aa n s 3
enhancer	E n h aa n s 3
enhancer	E n h aa n s a#
enhancer	I n h aa n s a#
autopsied	O: t 0 p s i d
autopsied	O: t2 0 p s i d
throughway	T r u: w eI
throughway	t[ r u: w eI
dowager	d aU I2 dZ 3
dowager	d aU I2 dZ a#
yippee	j I p i:
enrages	E n r eI dZ z
fanaticism	f a# n a t I s I z @ m
fanaticism	f a# n a t# I2 s I z @ m
newspaper	n j u: z p eI p 3
newspaper	n j u: z p eI p a#
newspaper	n u: z p eI p 3
wearily	w i@3 r i l I2
wearily	w i@3 r i l i
debauchery	d I# b O: tS 3 r i
debauchery	d I# b O: tS @ r i
debauchery	d I2 b @ tS @ r i
debauchery	d I2 b O: tS @ r I2
debauchery	d I2 b O: tS @ r i
swooped	s w u: p t
washout	w 0 S aU t
analgesic	a n a l dZ i: z I k
analgesic	a n a# l dZ i: z I k
adornment	a# d O@ n m @ n t
adornment	a# d O@ n m E n t
adornment	a# d O@ r n m @ n t
detours	d i: t U@ z
detours	d i: t o@ z
detours	d i: t2 U@ z
voyeur	v OI U@
voyeur	v OI VR
voyeur	v OI j U@
voyeur	v OI j o@
tutu	t u: t U
tutu	t u: t u:
tutu	t u: t# u:
biochemist	b aI oU k E m I s t
biochemist	b aI2 oU k E m I s t
omnibuses	0 m n I2 b V s I# z
omnibuses	0 m n I2 b V s I2 z
slingshots	s l I N S 0 t s
perpetuate	p 3 p E tS U eI t
perpetuate	p 3 p E tS u: eI t
negotiator	n I# g oU S I2 ; eI t# 3
negotiator	n I2 g oU S I ; a t o@
negotiator	n I2 g oU S I ; eI t 3
negotiator	n I2 g oU S I ; eI t a#
negotiator	n I2 g oU S I eI t 3
cablegram	k eI b @L g r a m
gluttony	g l V ? n- i
gluttony	g l V t @ n I2
gluttony	g l V t @ n i
bitcoin	b I t k OI n
guileless	g aI l l @ s
guileless	g aI l l E s
concur	k @ N k 3:
concur	k @ N k VR
algae	a l g i:
painkiller	p eI N k I l 3
painkiller	p eI N k I l a#
adagio	a d A: dZ I ; oU
adagio	a d A: dZ I oU
adagio	a d A: dZ I2 ; oU
preoccupy	p r I2 0 k j U p aI2
preoccupy	p r I2 ; 0 k j U p aI
eureka	j U r i: k a#
eureka	j u: r i: k a#
halfway	A: f w eI
halfway	h A: f w eI
halfway	h a f w eI
ultrasound	U l t r a s aU n d
ultrasound	U l t r a# s aU n d
iguanas	I g j U A: n @ z
iguanas	I g j u: A: n @ z
storybooks	s t O@ r i b U k s
storybooks	s t o@ r i b U k s
picayune	p I k eI j U n
picayune	p I k eI j u: n
jowls	dZ aU l z
foodstuff	f u: d s t V f
jarring	dZ A@ r I2 N
jarring	dZ A@ r I2 n
schoolboys	s k u: l b OI z
consortium	k @ n s O@ r t i@ m
consortium	k @ n s O@ t i@ m
consortium	k @ n s O@ t# i@ m
apathetic	a p a t[ E t I k
apathetic	a p a# T E t I k
apathetic	a p a# T E t# I k
rawhide	r O: h aI d
rawhide	r O: r aI d
standoffs	s t a n d 0 f s
standoffs	s t a n d O2 f s
interurban	I n t 3 r 3: b @ n
interurban	I n t @ r 3: b @ n
interurban	I n t @ r 3: b a# n
interurban	I n t @ r VR b @ n
unyielding	V n j i: l d I N
unyielding	V n j i: l d I n
aisles	aI@ l z
infidels	I n f I# d @L z
infidels	I n f I2 d @L z
infidels	I n f I2 d E l z
quagmire	k w a g m aI a#
quagmire	k w a g m aI3
quagmire	k w a g m aI@
outtake	aU t t eI k
cavaliers	k a v a l i@3 z
cavaliers	k a v a# l i@3 r z
cavaliers	k a v a# l i@3 z
telepathy	t @ l E p @ T I2
telepathy	t @ l E p @ T i
telepathy	t @ l E p @ t[ i
backgammon	b a k g a m 0 n
backgammon	b a k g a m @ n
lunchrooms	l V n tS r U m z
lunchrooms	l V n tS r u: m z
paupers	p O: p 3 z
paupers	p O: p a# z
coloration	k V l 3 r- eI S @ n
coloration	k V l 3 r- eI S V n
coloration	k V l @ r- eI S @ n
brethren	b r E D r @ n
brethren	b r E d r @ n
tamales	t a# m A: l i z
coveralls	k V v 3 r- O: l z
coveralls	k V v @ r- O: l z
portrayals	p O@ t r eI @L z
portrayals	p o@ r t r eI @L z
portrayals	p o@ t r eI @L z
portrayals	p o@ t r eI a# l z
homegrown	h oU m g r oU n
homegrown	oU m g r oU n
autographs	O: t @ g r a f z
autographs	O: t# @ g r a f z
blackjack	b l a k dZ a k
persevered	p 3: s I v i@3 d
persevered	p 3: s I2 v i@3 d
persevered	p VR s I v i@3 r d
lorgnette	l O@ g n E t
lorgnette	l o@ g n E t
lorgnette	l o@ r g n E t
oases	oU eI s i: z
babyhood	b eI b i ; U d
babyhood	b eI b i h U d
oilfield	OI l f i: l d
godmother	g 0 d m V D 3
godmother	g 0 d m V D a#
godmother	g 0 d m V d a#
pates	p a t eI z
pates	p a t2 eI z
firestorm	f aI a# s t o@ m
firestorm	f aI3 s t o@ m
firestorm	f aI@ s t O@ m
firestorm	f aI@ s t o@ m
firestorm	f aI@ s t o@ r m
adhesion	a# d h i: Z @ n
adhesion	a# d h i: Z V n
adhesion	a# d i: Z @ n
farmhouse	f A@ m aU s
farmhouse	f A@ m h aU s
farmhouse	f A@ r m h aU s
disgorge	d I2 s g O@ dZ
disgorge	d I2 s g o@ dZ
disgorge	d I2 s g o@ r dZ
varnished	v A@ n I S t
varnished	v A@ r n I S t
espionage	E s p I ; @ n A: Z
espionage	E s p I @ n A: Z
cameramen	k a m @- r @ m E n
wavelength	w eI v l E N T
wavelength	w eI v l E N t[
bathtub	b aa T t V b
bathtub	b aa t[ t V b
poems	p oU I m z
poems	p oU I# m z
zigzagged	z I g z a g d
nighttime	n aI t t aI m
nighttime	n aI t t2 aI m
triptychs	t r I p t I tS z
orthodoxy	O@ T @ d 0 k s I2
orthodoxy	O@ T @ d 0 k s i
orthodoxy	O@ r T @ d 0 k s i
orthodoxy	O@ t[ 0 d 0 k s i
vengeful	v E n dZ f @L
durability	d U@ r @ b I l I# t# i
durability	d j U@ r @ b I l I2 t I2
durability	d j U@ r @ b I l I2 t i
durability	d j o@ r @ b I l I2 t i
earthquake	3: T k w eI k
earthquake	3: t[ k w eI k
paraplegia	p a r @ p l i: dZ @
paraplegia	p a r @ p l i: dZ V
paraplegia	p a r @ p l i: dZ a#
thou	D aU
thou	d aU
mutineers	m j U t I n i@3 r z
mutineers	m j u: t I n i@3 z
mutineers	m j u: t I2 n i@3 z
powerboat	p aU 3 b oU t
porch	p O@ r tS
porch	p O@ tS
pshaw	p i: S O:
boudoir	b u: d w A@
boudoir	b u: d w A@ r
friars	f r aI a# z
friars	f r aI3 z
friars	f r aI@ z
epochal	E p 0 tS @L
epochal	E p 0 tS a# l
vocational	v oU k eI S @- n @L
vocational	v oU k eI S @- n a# l
subbed	s V b b d
sojourning	s oU dZ 3: n I N
sojourning	s oU dZ 3: n I n
sojourning	s oU dZ VR n I N
diehards	d aI A@ d z
diehards	d aI h A@ d z
diehards	d aI h A@ r d z
shortfalls	S O@ r t f O: l z
shortfalls	S O@ t f O: l z
theater	T i@ t 3
theater	T i@ t a#
theater	T i@ t# 3
theater	t[ i@ t a#
superiors	s U p i@ r I 3 z
superiors	s u: p i@ r I ; 3 z
butchering	b U tS 3 r- I N
butchering	b U tS 3 r- I n
butchering	b U tS @ r- I N
butchering	b U tS a# I n
birdcage	b 3: d k eI dZ
birdcage	b IR d k eI dZ
gluttonous	g l V ? n- @ s
gluttonous	g l V t @ n @ s
uptown	V p t aU n
uptown	V p t2 aU n
daredevil	d e@ d E v @L
daredevil	d e@ r d E v @L
imaginary	I m a dZ I n @ r I2
imaginary	I m a dZ I n @ r i
imaginary	I m a dZ I2 n e@ r i
cobwebs	k 0 b w E b z
exhorting	E g z O@ r t I N
exhorting	E g z O@ t I N
exhorting	E g z O@ t I n
exhorting	E g z O@ t# I N
diamonds	d aI@ m @ n d z
doyen	d OI @ n
sorcerers	s O@ s 3 r- 3 z
sorcerers	s o@ r s @ r- 3 z
sorcerers	s o@ s 3 r- 3 z
sorcerers	s o@ s a# 3 z
respond	r I# s p 0 n d
respond	r I2 s p 0 n d
knickers	n I k 3 z
knickers	n I k a# z
supply	s @ p l aI
supply	s @ p l aI2
rubbers	r V b 3 z
rubbers	r V b a# z
saucers	s O: s 3 z
saucers	s O: s a# z
longer	l 0 N g 3
longer	l 0 N g a#
longer	l O2 N g 3
mayo	m eI oU
shrimp	S r I m p
sought	s O: t
gutters	g V t 3 z
gutters	g V t a# z
gutters	g V t# 3 z
kidded	k I d E d
kidded	k I d I# d
kidded	k I d I2 d
evade	I2 v eI d
inroads	I n r oU d z
moralize	m 0 r @L aI z
moralize	m 0 r @L aI2 z
moralize	m 0 r a# l aI z
moralize	m A: r @L aI z
moralize	m O: r @L aI z
whereas	w e@ r a z
whereas	w# e@ r a z
indulged	I n d V l dZ d
shaming	S eI m I N
shaming	S eI m I n
mounted	m aU n t E d
mounted	m aU n t I# d
mounted	m aU n t I2 d
causing	k O: z I N
causing	k O: z I n
staves	s t eI v z
rescuers	r E s k j U 3 z
rescuers	r E s k j u: 3 z
panicky	p a n I k I2
panicky	p a n I k i
whacking	w a k I N
whacking	w a k I n
whacking	w# a k I N
garbage	g A@ b I2 dZ
garbage	g A@ r b I2 dZ
slammed	s l a m d
scorers	s k O@ r 3 z
scorers	s k o@ r 3 z
decree	d I# k r i:
decree	d I2 k r i:
feign	f eI n
topples	t 0 p @L z
topples	t 0 p E l z
reckoned	r E k 0 n d
reckoned	r E k @ n d
gutless	g V t l @ s
gutless	g V t l E s
cassino	k a s i: n oU
sleep	s l i: p
jogged	dZ 0 g d
calcium	k a l s i@ m
refuse	r I# f j u: z
refuse	r I2 f j U z
refuse	r I2 f j u: z
talking	t O: k I N
talking	t O: k I n
solar	s oU l 3
solar	s oU l a#
pelleted	p E l I t I2 d
pelleted	p E l I t# I# d
mugged	m V g d
fluidity	f l U I d I2 t i
fluidity	f l u: I d I# t# i
fluidity	f l u: I d I2 t I2
fluidity	f l u: I d I2 t i
blacken	b l a k @ n
wagers	w eI dZ 3 z
artifice	A@ r t I f I s
artifice	A@ t I f I s
artifice	A@ t# I f I s
mended	m E n d E d
mended	m E n d I# d
mended	m E n d I2 d
novas	n oU v @ z
stutter	s t V t 3
stutter	s t V t a#
stutter	s t V t# 3
buds	b V d z
brawl	b r O: l
ranked	r a N k t
sonny	s V n I
sonny	s V n i
bygones	b aI g 0 n z
save	s eI v
burning	b 3: n I N
burning	b 3: n I n
burning	b VR n I N
foregone	f O@ g 0 n
foregone	f o@ g 0 n
foregone	f o@ r g 0 n
nuptial	n V p S @L
gloves	g l V v z
blender	b l E n d 3
blender	b l E n d a#
fulcrum	f V l k r @ m
fooling	f u: l I N
fooling	f u: l I n
graves	g r eI v z
holler	0 l 3
holler	h 0 l 3
holler	h 0 l a#
scads	s k a d z
phosphor	f 0 s f 3
phosphor	f 0 s f a#
phosphor	f 0 s f o@
peeping	p i: p I N
peeping	p i: p I n
tsunami	t s U n A: m i
tsunami	t s u: n A: m I2
tsunami	t s u: n A: m i
snoop	s n u: p
stigma	s t I g m @
stigma	s t I g m V
stigma	s t I g m a#
chambers	tS eI m b 3 z
manger	m eI n dZ 3
manger	m eI n dZ a#
tamps	t a m p s
thrifty	T r I f t I2
thrifty	T r I f t i
thrifty	t[ r I f t i
upsurge	V p s 3: dZ
upsurge	V p s VR dZ
rescued	r E s k j U d
rescued	r E s k j u: d
mythical	m I T I k @L
mythical	m I t[ I k @L
routine	r U t i: n
routine	r u: t i: n
elegy	E l I dZ I2
elegy	E l I dZ i
nuclear	n j u: k l i@3
nuclear	n j u: k l i@3 r
nuclear	n u: k l i@3
flaring	f l e@ r I2 N
flaring	f l e@ r I2 n
flaring	f l e@ r r I2 N
penises	p i: n I2 s I# z
penises	p i: n I2 s I2 z
steeples	s t i: p @L z
steeples	s t i: p E l z
embedded	E m b E d E d
embedded	E m b E d I# d
embedded	E m b E d I2 d
brothel	b r 0 T @L
brothel	b r 0 t[ E l
pasture	p aa s tS 3
pasture	p aa s tS a#
gates	g eI t s
stringer	s t r I N 3
stringer	s t r I N a#
stringer	s t r I N g 3
laziest	l eI z i ; I2 s t
laziest	l eI z i I2 s t
palate	p a l @ t
airstrip	e@ r s t r I p
airstrip	e@ s t r I p
forested	f 0 r I s t E d
forested	f 0 r I s t I2 d
forested	f A: r I s t I# d
forested	f O: r I s t I# d
barbeque	b A@ b @ k j u:
barbeque	b A@ r b @ k j U
amaze	a# m eI z
subpoena	s U p i: n V
subpoena	s u: p i: n @
subpoena	s u: p i: n a#
icicle	aI s I k @L
icicle	aI s I k E l
lode	l oU d
weakest	w i: k I2 s t
smoky	s m oU k I2
smoky	s m oU k i
sawdust	s O: d V s t
freckled	f r E k @L d
whopper	w 0 p 3
whopper	w 0 p a#
whopper	w# 0 p 3
bites	b aI t s
toddlers	t 0 d l 3 z
toddlers	t 0 d l a# z
speeded	s p i: d E d
speeded	s p i: d I# d
speeded	s p i: d I2 d
hates	eI t s
hates	h eI t s
invoking	I n v oU k I N
invoking	I n v oU k I n
wanderer	w 0 n d 3 r- 3
wanderer	w 0 n d 3 r- a#
wanderer	w 0 n d @ r- 3
wanderer	w 0 n d a# a#
wanderer	w O2 n d 3 r- 3
sexual	s E k S U @L
sexual	s E k S u: @L
sexual	s E k S u: a# l
yearbook	j i@3 b U k
yearbook	j i@3 r b U k
directed	d I# r E k t I# d
directed	d aI r E k t E d
directed	d aI r E k t I2 d
infests	I n f E s t s
inhibits	I n I b I t s
inhibits	I n h I b I t s
stooges	s t u: dZ I# z
stooges	s t u: dZ I2 z
content	k 0 n t E n t
elegance	E l I g @ n s
elegance	E l I g a# n s
crayons	k r eI 0 n z
relief	r I# l i: f
relief	r I2 l i: f
jetty	dZ E t I2
jetty	dZ E t i
jetty	dZ E t# i
littered	l I t 3 d
littered	l I t# 3 d
lifetime	l aI f t aI m
lifetime	l aI f t2 aI m
patchy	p a tS I2
patchy	p a tS i
analysis	a# n a l @ s I s
chiles	tS I l i z
tallow	t a l oU
tasked	t aa s k t
vibrates	v aI b r eI t s
plunder	p l V n d 3
plunder	p l V n d a#
boarded	b O@ d I2 d
boarded	b o@ d E d
boarded	b o@ d I# d
boarded	b o@ d I2 d
boarded	b o@ r d I2 d
bustle	b V s @L
bustle	b V s E l
altering	0 l t 3 r- I N
altering	0 l t 3 r- I n
altering	0 l t @ r- I N
altering	0 l t a# I n
altering	O2 l t 3 r- I N
lumps	l V m p s
staggers	s t a g 3 z
staggers	s t a g a# z
seasoned	s i: z @ n d
slippage	s l I p I2 dZ
soviets	s oU v i@ t s
priors	p r aI 3 z
priors	p r aI o@ z
priors	p r aI2 3 z
reptile	r E p t aI l
mottling	m 0 t @L I2 N
mottling	m 0 t @L I2 n
mottling	m 0 t# @L I2 N
crazier	k r eI z i 3
crazier	k r eI z i ; 3
crazier	k r eI z i ; a#
gibbons	g I b 0 n z
gibbons	g I b @ n z
spoil	s p OI l
protean	p r oU t i@ n
smallpox	s m O: l p 0 k s
renews	r I# n u: z
renews	r I2 n j U z
renews	r I2 n j u: z
lasted	l aa s t E d
lasted	l aa s t I# d
lasted	l aa s t I2 d
chime	tS aI m
murkier	m 3: k i 3
murkier	m 3: k i ; 3
murkier	m 3: k i ; a#
murkier	m VR k i ; 3
flops	f l 0 p s
wailed	w eI l d
photo	f oU t oU
photo	f oU t# oU
postmark	p oU s t m A@ k
postmark	p oU s t m A@ r k
node	n oU d
listen	l I s @ n
foxy	f 0 k s I2
foxy	f 0 k s i
editing	E d I t I N
editing	E d I t I n
editing	E d I t# I N
blaring	b l e@ r I2 N
blaring	b l e@ r I2 n
blaring	b l e@ r r I2 N
daze	d eI z
crawfish	k r O: f I S
invasion	I n v eI Z @ n
invasion	I n v eI Z V n
feta	f i: t @
feta	f i: t V
feta	f i: t a#
feta	f i: t# @
futons	f u: t 0 n z
received	r I# s i: v d
received	r I2 s i: v d
quarries	k w 0 r i z
quarries	k w A: r i z
quarries	k w O: r i z
burbles	b 3: b @L z
burbles	b 3: b E l z
burbles	b VR b @L z
grin	g r I n
misses	m I s I2 z
loafer	l oU f 3
loafer	l oU f a#
append	a# p E n d
ulterior	V l t 3 r i ; o@
ulterior	V l t i@3 r i 3
ulterior	V l t i@3 r i ; 3
ulterior	V l t i@3 r i ; a#
droned	d r oU n d
cranking	k r a N k I N
cranking	k r a N k I n
sang	s a N
leery	l i@3 r I2
leery	l i@3 r i
tractor	t r a k t 3
tractor	t r a k t a#
tractor	t r a k t o@
swarms	s w O@ m z
swarms	s w O@ r m z
costed	k 0 s t E d
costed	k 0 s t I2 d
costed	k O2 s t I# d
genitals	dZ E n I t @L z
genitals	dZ E n I t a# l z
genitals	dZ E n I t# @L z
stumped	s t V m p t
bins	b I n z
reoccur	r I2 ; @ k 3:
reoccur	r I2 @ k VR
unused	V n j u: z d
blends	b l E n d z
gambling	g a m b l I2 N
gambling	g a m b l I2 n
swapped	s w 0 p t
plinth	p l I n T
plinth	p l I n t[
underarm	V n d 3 r- A@ m
underarm	V n d @ r- A@ r m
packages	p a k I2 dZ I# z
packages	p a k I2 dZ I2 z
flab	f l a b
inclines	I N k l aI n z
tones	t oU n z
ripple	r I p @L
ripple	r I p E l
regulars	r E g j U l 3 z
define	d I# f aI n
define	d I2 f aI n
bubble	b V b @L
bubble	b V b E l
newscast	n j u: z k aa s t
newscast	n u: z k aa s t
send	s E n d
tenets	t E n I2 t s
offing	0 f I N
offing	0 f I n
offing	O2 f I N
sound	s aU n d
license	l aI s @ n s
sauna	s O: n @
sauna	s O: n V
sauna	s O: n a#
ailing	eI l I N
ailing	eI l I n
luminary	l u: m I n @ r I2
luminary	l u: m I n @ r i
luminary	l u: m I2 n e@ r i
peal	p i: l
counted	k aU n t E d
counted	k aU n t I# d
counted	k aU n t I2 d
fiercest	f i@3 r s I2 s t
fiercest	f i@3 s I2 s t
marbled	m A@ b @L d
marbled	m A@ r b @L d
betas	b eI t# @ z
betas	b i: t @ z
native	n eI t I v
native	n eI t# I v
deli	d E l I
deli	d E l i
cheered	tS i@3 d
cheered	tS i@3 r d
recalls	r i: k O: l z
convoked	k @ n v oU k t
landing	l a n d I N
landing	l a n d I n
abating	a# b eI t I N
abating	a# b eI t I n
abating	a# b eI t# I N
baseman	b eI s m @ n
baseman	b eI s m a# n
brutal	b r u: t @L
brutal	b r u: t a# l
brutal	b r u: t# @L
mortgage	m O@ g I dZ
mortgage	m O@ r g I dZ
laboring	l eI b 3 r- I N
laboring	l eI b 3 r- I n
laboring	l eI b @ r- I N
gestured	dZ E s tS 3 d
fuzes	f j u: z I# z
fuzes	f j u: z I2 z
finale	f I2 n A: l I2
finale	f I2 n A: l i
braise	b r eI z
whitener	w aI t @ n @
whitener	w aI t @ n a#
whitener	w# aI t @ n V
cassia	k a S @
cassia	k a S V
cassia	k a S a#
donuts	d oU n V t s
rivets	r I v I2 t s
nuns	n V n z
wiretap	w aI a# t a p
wiretap	w aI3 t2 a p
wiretap	w aI@ t a p
wiretap	w aI@ t2 a p
minted	m I n t E d
minted	m I n t I# d
minted	m I n t I2 d
assassin	a# s a s @ n
assassin	a# s a s I n
pushes	p U S I# z
pushes	p U S I2 z
confided	k @ n f aI d I# d
confided	k @ n f aI d I2 d
sway	s w eI
readout	r i: d aU t
hooter	h u: t 3
hooter	h u: t a#
hooter	h u: t# 3
hooter	u: t 3
obscene	0 b s i: n
obscene	@ b s i: n
gamer	g eI m 3
gamer	g eI m a#
suckered	s V k 3 d
suckered	s V k a# d
tuner	t j u: n 3
tuner	t j u: n a#
tuner	t u: n 3
saloon	s a# l u: n
exult	E g z V l t
exult	I g z V l t
scenery	s i: n 3 r i
scenery	s i: n @ r I2
scenery	s i: n @ r i
refuges	r E f j U dZ I2 z
refuges	r E f j u: dZ I# z
refuges	r E f j u: dZ I2 z
banker	b a N k 3
banker	b a N k a#
seats	s i: t s
dearest	d i@3 r I2 s t
watchers	w 0 tS 3 z
watchers	w 0 tS a# z
layers	l eI 3 z
layers	l eI a# z
only	oU n l I2
only	oU n l i
tangs	t a N z
brother	b r V D 3
brother	b r V D a#
brother	b r V d a#
cerise	s 3 r i: z
cerise	s @ r i: z
punish	p V n I S
brakemen	b r eI k m E n
fluent	f l u: @ n t
logs	l 0 g z
logs	l O2 g z
perjure	p 3: dZ j U@
perjure	p 3: dZ j o@
skews	s k j u: z
absent	a b s @ n t
absent	a b s E n t
bandanas	b a n d A: n @ z
shying	S aI I N
shying	S aI I n
shying	S aI2 I N
expertly	E k s p 3: t l I2
expertly	E k s p 3: t l i
linens	l I n I2 n z
bridging	b r I dZ I N
bridging	b r I dZ I n
daub	d O: b
hurts	3: t s
hurts	h 3: t s
hurts	h VR t s
paths	p aa T s
paths	p aa t[ s
quenches	k w E n tS I# z
quenches	k w E n tS I2 z
walks	w O: k s
sleekly	s l i: k l I2
sleekly	s l i: k l i
armband	A@ m b a n d
armband	A@ r m b a n d
aside	a# s aI d
errs	3: z
errs	e@ z
refusal	r I# f j u: z @L
refusal	r I2 f j U z @L
refusal	r I2 f j u: z @L
refusal	r I2 f j u: z a# l
canny	k a n I2
canny	k a n i
dusts	d V s t s
kickoff	k I k 0 f
kickoff	k I k O2 f
acquired	a# k w aI a# d
acquired	a# k w aI3 d
acquired	a# k w aI@ d
boated	b oU t E d
boated	b oU t I2 d
boated	b oU t# I# d
gladden	g l a d @ n
cove	k oU v
crane	k r eI n
duties	d j u: t i z
duties	d u: t# i z
drummers	d r V m 3 z
drummers	d r V m a# z
ragtime	r a g t aI m
ragtime	r a g t2 aI m
subplot	s V b p l 0 t
emphasis	E m f @ s I s
espouse	E s p aU s
chows	tS aU z
pity	p I t I2
pity	p I t i
pity	p I t# i
honking	0 N k I N
honking	h 0 N k I N
honking	h 0 N k I n
honking	h O2 N k I N
toads	t oU d z
locket	l 0 k I2 t
drams	d r a m z
alumnae	a# l V m n i:
scurried	s k 3: r i d
scurried	s k V r i d
inferno	I n f 3: n oU
quorum	k w O@ r @ m
quorum	k w o@ r @ m
richness	r I tS n @ s
richness	r I tS n E s
vulgar	v V l g 3
vulgar	v V l g a#
eatery	i: t @ r I2
eatery	i: t @ r i
eatery	i: t# 3 r i
eatery	i: t# @ r i
lurching	l 3: tS I N
lurching	l 3: tS I n
lurching	l VR tS I N
reel	r i: l
adhesive	a# d h i: s I v
adhesive	a# d i: s I v
assumes	a# s j u: m z
assumes	a# s u: m z
rosewood	r oU z w U d
letting	l E t I N
letting	l E t I n
letting	l E t# I N
drummer	d r V m 3
drummer	d r V m a#
breeding	b r i: d I N
breeding	b r i: d I n
securely	s I# k j U@ l i
securely	s I2 k j U@ l I2
securely	s I2 k j U@ l i
securely	s I2 k j o@ l i
crewmen	k r u: m E n
globular	g l 0 b j U l 3
globular	g l 0 b j U l a#
simmer	s I m 3
simmer	s I m a#
stump	s t V m p
aught	O: t
haven	eI v @ n
haven	h eI v @ n
haven	h eI v E n
destruct	d I# s t r V k t
destruct	d I2 s t r V k t
dignity	d I g n I# t# i
dignity	d I g n I2 t I2
dignity	d I g n I2 t i
plunges	p l V n dZ I# z
plunges	p l V n dZ I2 z
forums	f O@ r @ m z
forums	f o@ r @ m z
knocking	n 0 k I N
knocking	n 0 k I n
saints	s eI n t s
savannas	s a v a n @ z
ambience	a m b i@ n s
mourn	m O@ n
mourn	m o@ n
mourn	m o@ r n
breech	b r i: tS
symbols	s I m b @L z
burns	b 3: n z
burns	b VR n z
avenging	a# v E n dZ I N
avenging	a# v E n dZ I n
opium	oU p i@ m
batters	b a t 3 z
batters	b a t a# z
batters	b a t# 3 z
mediums	m i: d i@ m z
seller	s E l 3
seller	s E l a#
tainted	t eI n t E d
tainted	t eI n t I# d
tainted	t eI n t I2 d
begonia	b I# g oU n i@
begonia	b I2 g oU n i@
fifteens	f I f t i: n z
buster	b V s t 3
buster	b V s t a#
ovum	oU v @ m
makes	m eI k s
parley	p A@ l I2
parley	p A@ l i
parley	p A@ r l i
arms	A@ m z
arms	A@ r m z
oddity	0 d I# t# i
oddity	0 d I2 t I2
oddity	0 d I2 t i
armor	A@ m 3
armor	A@ m a#
armor	A@ m o@
armor	A@ r m 3
blossom	b l 0 s @ m
blossom	b l O2 s @ m
drubbing	d r V b I N
drubbing	d r V b I n
dare	d e@
dare	d e@ r
centaur	s E n t O@
centaur	s E n t O@ r
aphorism	a f 3 r- I z @ m
aphorism	a f @ r- I z @ m
aphorism	a f o@ r I z @ m
terabyte	t E r @ b aI t
objected	0 b dZ E k t E d
objected	0 b dZ E k t I# d
objected	0 b dZ E k t I2 d
totems	t oU t @ m z
totems	t oU t# @ m z
upswing	V p s w I N
upswing	V p s w I n
gasoline	g a s 0 l i: n
gasoline	g a s @ l i: n
legate	l E g eI t
hustle	V s @L
hustle	h V s @L
hustle	h V s E l
stork	s t O@ k
stork	s t o@ k
stork	s t o@ r k
overhang	oU v 3 h a N
overhang	oU v 3 r- a N
ringer	r I N 3
ringer	r I N a#
ringer	r I N g 3
occurs	@ k 3: z
occurs	@ k VR z
lurking	l 3: k I N
lurking	l 3: k I n
lurking	l VR k I N
rickety	r I k I2 t I2
rickety	r I k I2 t i
rickety	r I k I2 t# i
volition	v @ l I S @ n
volition	v @ l I S V n
friends	f r E n d z
wished	w I S t
wetter	w E t 3
wetter	w E t a#
wetter	w E t# 3
outcry	aU t k r aI
outcry	aU t k r aI2
public	p V b l I k
obtrude	0 b t r u: d
obtrude	@ b t r u: d
hoists	OI s t s
hoists	h OI s t s
whore	O@
whore	h O@
whore	h o@
whore	h o@ r
spatters	s p a t 3 z
spatters	s p a t a# z
spatters	s p a t# 3 z
mucous	m j u: k @ s
tests	t E s t s
tackling	t a k l I2 N
tackling	t a k l I2 n
skewed	s k j u: d
billings	b I l I N z
humanize	h j u: m @ n aI z
humanize	h j u: m @ n aI2 z
humanize	j u: m @ n aI z
banging	b a N I N
banging	b a N I n
banging	b a N g I N
banging	b a N g I n
spilled	s p I l d
pelted	p E l t E d
pelted	p E l t I# d
pelted	p E l t I2 d
belated	b I# l eI t# I# d
belated	b I2 l eI t I2 d
copulate	k 0 p j U l eI t
nadir	n a d i@3
nadir	n a d i@3 r
scams	s k a m z
louder	l aU d 3
louder	l aU d a#
spacial	s p eI S @L
logic	l 0 dZ I k
cowling	k aU l I N
cowling	k aU l I n
sacks	s a k s
repeat	r I# p i: t
repeat	r I2 p i: t
amortize	a# m O@ r t aI2 z
amortize	a# m O@ t aI z
amortize	a# m O@ t# aI z
blinds	b l aI n d z
sixteens	s I k s t i: n z
sweating	s w E t I N
sweating	s w E t I n
sweating	s w E t# I N
indebted	I n d E t E d
indebted	I n d E t I2 d
indebted	I n d E t# I# d
slick	s l I k
thee	D i:
thee	d i:
willful	w I l f @L
uncouth	V N k u: T
uncouth	V N k u: t[
badly	b a d l I2
badly	b a d l i
hover	0 v 3
hover	h 0 v 3
hover	h 0 v a#
hover	h V v 3
moans	m oU n z
tobaccos	t @ b a k oU z
cranes	k r eI n z
bead	b i: d
temblors	t E m b l 3 z
temblors	t E m b l o@ z
briefed	b r i: f t
gayer	g eI 3
gayer	g eI a#
visited	v I z I t I2 d
visited	v I z I t# I# d
harvest	A@ v I s t
harvest	h A@ r v I s t
harvest	h A@ v I s t
groaned	g r oU n d
reamers	r i: m 3 z
reamers	r i: m a# z
loon	l u: n
canvas	k a n v @ s
jogger	dZ 0 g 3
jogger	dZ 0 g a#
peons	p i: ; @ n z
nickle	n I k @L
nickle	n I k E l
schooled	s k u: l d
destined	d E s t I n d
clued	k l u: d
blotting	b l 0 t I N
blotting	b l 0 t I n
blotting	b l 0 t# I N
breadth	b r E d T
breadth	b r E d t[
herein	h i@3 r @ n
herein	h i@3 r I n
herein	i@3 r I n
chewed	tS u: d
ripper	r I p 3
ripper	r I p a#
landings	l a n d I N z
zeta	z eI t# @
zeta	z i: t @
zeta	z i: t V
zeta	z i: t a#
aldermen	O: l d 3 m E n
statuary	s t a tS U @ r i
statuary	s t a tS u: @ r I2
statuary	s t a tS u: @ r i
statuary	s t a tS u: e@ r i
fondest	f 0 n d I2 s t
modestly	m 0 d I s t l I2
modestly	m 0 d I s t l i
kilts	k I l t s
ailment	eI l m @ n t
ailment	eI l m E n t
shock	S 0 k
slamming	s l a m I N
slamming	s l a m I n
missteps	m I2 s s t E p s
pedantry	p E d @ n t r I2
pedantry	p E d @ n t r i
pedantry	p E d a# n t r i
abundant	a# b V n d @ n t
abundant	a# b V n d a# n t
outsides	aU t s aI d z
land	l a n d
hoppers	0 p 3 z
hoppers	h 0 p 3 z
hoppers	h 0 p a# z
debtors	d E t 3 z
debtors	d E t o@ z
debtors	d E t# 3 z
easier	i: z i 3
easier	i: z i ; 3
easier	i: z i ; a#
nosiness	n oU z i n @ s
nosiness	n oU z i n E s
server	s 3: v 3
server	s 3: v a#
hocking	0 k I N
hocking	h 0 k I N
hocking	h 0 k I n
paranoid	p a r @ n OI d
bounties	b aU n t i z
rotting	r 0 t I N
rotting	r 0 t I n
rotting	r 0 t# I N
shotgun	S 0 t g V n
avenge	a# v E n dZ
setup	s E t V p
setup	s E t# V p
stadia	s t eI d i ; @
stadia	s t eI d i ; V
stadia	s t eI d i ; a#
stadia	s t eI d i @
malaria	m a l e@ r i@
exempts	E g z E m p t s
exempts	I g z E m p t s
headings	E d I N z
headings	h E d I N z
garbled	g A@ b @L d
garbled	g A@ r b @L d
tableau	t a b l oU
jersey	dZ 3: s I2
jersey	dZ 3: s i
eugenics	j U dZ E n I k s
eugenics	j u: dZ E n I k s
aviation	eI v I ; eI S @ n
aviation	eI v I ; eI S V n
aviation	eI v I eI S @ n
aviation	eI v I2 ; eI S @ n
genocide	dZ E n 0 s aI d
genocide	dZ E n @ s aI d
reusing	r i: j u: z I N
reusing	r i: j u: z I n
attack	a# t a k
unify	j u: n I f aI
unify	j u: n I f aI2
unify	j u: n I2 f aI
flicker	f l I k 3
flicker	f l I k a#
nobody	n oU b 0 d I2
nobody	n oU b 0 d i
jugular	dZ u: g j U l 3
jugular	dZ u: g j U l a#
corm	k O@ m
corm	k O@ r m
rewiring	r I# w aI3 r I N
rewiring	r I# w aI@ r I N
rewiring	r I2 w aI a# I n
rewiring	r I2 w aI@ r I N
rewiring	r I2 w aI@ r I n
furry	f 3: r I2
furry	f 3: r i
furry	f VR r i
surgeon	s 3: dZ @ n
peaking	p i: k I N
peaking	p i: k I n
glasses	g l aa s I# z
glasses	g l aa s I2 z
supplant	s @ p l aa n t
tugged	t V g d
fined	f aI n d
butler	b V t l 3
butler	b V t l a#
insults	I n s V l t s
pastures	p aa s tS 3 z
lancet	l aa n s I2 t
retires	r I# t aI3 z
retires	r I# t aI@ z
retires	r I2 t aI a# z
retires	r I2 t aI@ z
pails	p eI l z
brides	b r aI d z
redeemed	r I# d i: m d
redeemed	r I2 d i: m d
daddy	d a d I2
daddy	d a d i
drip	d r I p
often	0 f @ n
often	O2 f @ n
puffin	p V f @ n
puffin	p V f I n
formed	f O@ m d
formed	f O@ r m d
jotted	dZ 0 t E d
jotted	dZ 0 t I2 d
jotted	dZ 0 t# I# d
addicted	a# d I k t E d
addicted	a# d I k t I# d
addicted	a# d I k t I2 d
waylaid	w eI l eI d
paddock	p a d @ k
garrets	g a r I2 t s
fakes	f eI k s
spies	s p aI z
spies	s p aI2 z
levelled	l E v @L d
levelled	l E v E l d
injuring	I n dZ 3 r- I N
injuring	I n dZ 3 r- I n
injuring	I n dZ @ r- I N
forces	f O@ s I2 z
forces	f o@ r s I2 z
forces	f o@ s I# z
forces	f o@ s I2 z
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
arches	A@ r tS I2 z
arches	A@ tS I# z
arches	A@ tS I2 z
chichi	tS I tS aI
chichi	tS I tS aI2
amplifying	a m p l I# f aI I N
amplifying	a m p l I2 f aI I N
amplifying	a m p l I2 f aI I n
amplifying	a m p l I2 f aI2 I N
periscopes	p E r I s k oU p s
periscopes	p E r I2 s k oU p s
lash	l a S
fruitless	f r u: t l @ s
fruitless	f r u: t l E s
built	b I l t
sparing	s p e@ r I2 N
sparing	s p e@ r I2 n
sparing	s p e@ r r I2 N
bylaw	b aI l O:
gently	dZ E n t l I2
gently	dZ E n t l i
confuses	k @ n f j u: z I# z
confuses	k @ n f j u: z I2 z
hero	h i@ r oU
hero	i@ r oU
nephew	n E f j U
nephew	n E f j u:
alleviated	a# l i: v I2 ; eI t I2 d
alleviated	a# l i: v I2 ; eI t# I# d
alleviated	a# l i: v I2 eI t I2 d
whaling	w eI l I N
whaling	w eI l I n
whaling	w# eI l I N
boyfriend	b OI f r E n d
spenders	s p E n d 3 z
spenders	s p E n d a# z
coalesced	k oU @ l E s t
dress	d r E s
swarmed	s w O@ m d
swarmed	s w O@ r m d
amuses	a# m j u: z I# z
amuses	a# m j u: z I2 z
lorry	l 0 r I2
lorry	l 0 r i
lorry	l A: r i
lorry	l O2 r i
exact	E g z a k t
exact	I g z a k t
purchaser	p 3: tS I s 3
purchaser	p 3: tS I s a#
purchaser	p VR tS I s 3
zany	z eI n I2
zany	z eI n i
stanched	s t aa n tS t
capturing	k a p tS 3 r- I N
capturing	k a p tS 3 r- I n
capturing	k a p tS @ r- I N
lobbyist	l 0 b I ; I s t
lobbyist	l 0 b I I s t
lobbyist	l 0 b I2 ; I s t
replicated	r E p l I# k eI t# I# d
replicated	r E p l I2 k eI t E d
replicated	r E p l I2 k eI t I2 d
stricken	s t r I k @ n
chivalry	S I v @L r I2
chivalry	S I v @L r i
trans	t r a n z
loosens	l u: s @ n z
configured	k @ n f I g 3 d
charlatans	S A@ l @ t @ n z
charlatans	S A@ r l @ t @ n z
lightened	l aI ? n- d
lightened	l aI t @ n d
girl	g 3: l
girl	g IR l
underbid	V n d 3 b I d
catchup	k a tS V p
reselling	r i: s E l I N
reselling	r i: s E l I n
purposes	p 3: p @ s I# z
purposes	p 3: p @ s I2 z
purposes	p VR p @ s I2 z
totter	t 0 t 3
totter	t 0 t a#
totter	t 0 t# 3
workforce	w 3: k f O@ s
workforce	w 3: k f o@ s
workforce	w VR k f o@ r s
southerner	s V D 3 n 3
southerner	s V D 3 n a#
southerner	s V d 3 n a#
kahuna	k a h u: n @
kahuna	k a h u: n V
kahuna	k a h u: n a#
kahuna	k a u: n @
piebald	p i: b O: l d
enroll	E n r oU l
segmented	s E g m E n t I d
fist	f I s t
mason	m eI s 0 n
mason	m eI s @ n
virility	v I r I l I# t# i
virility	v I r I l I2 t I2
virility	v I r I l I2 t i
jumper	dZ V m p 3
jumper	dZ V m p a#
headband	E d b a n d
headband	h E d b a n d
upwardly	V p w 3 d l I2
upwardly	V p w 3 d l i
faceted	f a s I2 t E d
faceted	f a s I2 t I2 d
faceted	f a s I2 t# I# d
imitating	I m I# t eI t# I N
imitating	I m I2 t eI t I N
imitating	I m I2 t eI t I n
toed	t oU d
blazers	b l eI z 3 z
yuppies	j V p I z
impede	I m p i: d
ruminant	r u: m I n @ n t
ruminant	r u: m I n a# n t
adjourn	a# dZ 3: n
adjourn	a# dZ VR n
abhors	a# b O@ z
abhors	a# b h O@ z
abhors	a# b h o@ r z
abhors	a# b h o@ z
eminently	E m I n @ n t l I2
eminently	E m I n @ n t l i
eminently	E m I n E n t l i
eminently	E m I2 n @ n t l i
abrogated	a b r 0 g eI t I2 d
abrogated	a b r @ g eI t I2 d
abrogated	a b r @ g eI t# I# d
filter	f I l t 3
filter	f I l t a#
front	f r V n t
syndicated	s I n d I# k eI t# I# d
syndicated	s I n d I2 k eI t E d
syndicated	s I n d I2 k eI t I2 d
elect	I# l E k t
elect	I2 l E k t
wombat	w 0 m b a t
mortals	m O@ r t @L z
mortals	m O@ t @L z
mortals	m O@ t a# l z
mortals	m O@ t# @L z
rending	r E n d I N
rending	r E n d I n
vintner	v I n t n 3
vintner	v I n t n a#
flints	f l I n t s
season	s i: z @ n
fanatical	f a# n a t I k @L
fanatical	f a# n a t# I k @L
trailer	t r eI l 3
trailer	t r eI l a#
ashy	a S I2
ashy	a S i
manor	m a n 3
manor	m a n a#
manor	m a n o@
otters	0 t 3 z
otters	0 t a# z
otters	0 t# 3 z
wrenches	r E n tS I# z
wrenches	r E n tS I2 z
lapses	l a p s I# z
lapses	l a p s I2 z
cooperated	k oU 0 p 3 r eI t I2 d
cooperated	k oU 0 p 3 r eI t# I# d
grebe	g r i: b
dams	d a m z
frauds	f r O: d z
midshipman	m I d S I p m @ n
midshipman	m I d S I p m a# n
repentance	r I# p E n t @ n s
repentance	r I2 p E n t @ n s
repentance	r I2 p E n t a# n s
cobbled	k 0 b @L d
telexes	t E l I# k s I# z
telexes	t E l I2 k s I2 z
ingrained	I N g r eI n d
rinsing	r I n s I N
rinsing	r I n s I n
baselines	b eI s l aI n z
undeclared	V n d I# k l e@ d
undeclared	V n d I2 k l e@ d
undeclared	V n d I2 k l e@ r d
notches	n 0 tS I# z
notches	n 0 tS I2 z
millimetre	m I l I m i: t 3
millimetre	m I l I m i: t a#
millimetre	m I l I2 m i: t# 3
glimpse	g l I m p s
canoeing	k @ n u: I N
canoeing	k @ n u: I n
rancor	r aa N k 3
rancor	r aa N k a#
rancor	r aa N k o@
dwindles	d w I n d @L z
dwindles	d w I n d E l z
pull	p U l
troop	t r u: p
sleepy	s l i: p I2
sleepy	s l i: p i
gourd	g U@ d
gourd	g o@ d
trees	t r i: z
grated	g r eI t I2 d
grated	g r eI t# I# d
colorblind	k V l 3 b l aI n d
blend	b l E n d
uniform	j u: n I f O@ m
uniform	j u: n I f O@ r m
uniform	j u: n I2 f O@ m
ramps	r a m p s
hatter	a t 3
hatter	h a t 3
hatter	h a t a#
hatter	h a t# 3
politics	p 0 l @ t I k s
prune	p r u: n
shearer	S i@3 r 3
shearer	S i@3 r a#
wells	w E l z
puritanism	p j U@ r I t @ n I z @ m
puritanism	p j U@ r I2 t @ n I z @ m
puritanism	p j o@ r I t a# n I z @ m
suffragist	s V f r a dZ I s t
suffragist	s V f r a# dZ I s t
encroached	E N k r oU tS t
encroached	I N k r oU tS t
persons	p 3: s 0 n z
persons	p 3: s @ n z
previews	p r i: v j U z
previews	p r i: v j u: z
regulate	r E g j U l eI t
minnows	m I n oU z
profuse	p r @ f j u: z
identify	aI d E n t I# f aI
identify	aI d E n t I2 f aI
identify	aI d E n t I2 f aI2
bushings	b U S I N z
conserved	k @ n s 3: v d
saws	s O: z
excluded	E k s k l u: d E d
excluded	E k s k l u: d I# d
excluded	E k s k l u: d I2 d
excluded	I k s k l u: d I2 d
endings	E n d I N z
figurine	f I g j U@ r i: n
figurine	f I g j o@ r i: n
annotates	a n @ t eI t s
quarrels	k w 0 r @L z
quarrels	k w 0 r E l z
quarrels	k w A: r @L z
quarrels	k w O: r @L z
fairway	f e@ r w eI
fairway	f e@ w eI
jaywalk	dZ eI w O: k
fragility	f r a dZ I l I# t# i
fragility	f r a dZ I l I2 t I2
fragility	f r a dZ I l I2 t i
whirring	w 3: r I N
whirring	w 3: r I n
whirring	w# IR r I N
unusual	V n j u: Z U @L
unusual	V n j u: Z u: @L
unusual	V n j u: Z u: a# l
cinders	s I n d 3 z
cinders	s I n d a# z
idioms	I d I2 ; @ m z
idioms	I d i: ; @ m z
repay	r I# p eI
repay	r I2 p eI
cleanup	k l i: n V p
unraveled	V n r a v @L d
unraveled	V n r a v E l d
nightly	n aI t l I2
nightly	n aI t l i
bodkins	b 0 d k @ n z
bodkins	b 0 d k I n z
concession	k @ n s E S @ n
concession	k @ n s E S V n
mailed	m eI l d
energies	E n 3 dZ i z
stagehand	s t eI dZ I2 ; a n d
stagehand	s t eI dZ I2 h a n d
numbed	n V m d
wineries	w aI n 3 r i z
wineries	w aI n @ r i z
saccharin	s a k 3 r I n
saccharin	s a k @ r @ n
saccharin	s a k @ r I n
sheeting	S i: t I N
sheeting	S i: t I n
sheeting	S i: t# I N
rhinestone	r aI n s t oU n
abated	a# b eI t I2 d
abated	a# b eI t# I# d
innovated	I n @ v eI t I2 d
innovated	I n @ v eI t# I# d
accusatory	a# k j u: z @ t 3 r I2
accusatory	a# k j u: z @ t 3 r i
accusatory	a# k j u: z @ t o@ r i
rote	r oU t
youngster	j V N s t 3
youngster	j V N s t a#
prepay	p r I p eI
attract	a# t r a k t
disguised	d I2 s g aI z d
disguised	d I2 s g aI2 z d
statistic	s t a# t I s t I k
cocking	k 0 k I N
cocking	k 0 k I n
tooled	t u: l d
foaling	f oU l I N
foaling	f oU l I n
rich	r I tS
resales	r i: s eI l z
aerospace	e@ r oU s p eI s
filet	f I l I2 t
filet	f I2 l eI
attitudes	a t I t j U d z
attitudes	a t I t j u: d z
attitudes	a t# I2 t u: d z
anytime	E n I2 t aI m
anytime	E n I2 t2 aI m
ranches	r aa n tS I# z
ranches	r aa n tS I2 z
beekeepers	b i: k i: p 3 z
beekeepers	b i: k i: p a# z
seems	s i: m z
portend	p O@ t E n d
portend	p o@ r t E n d
portend	p o@ t E n d
knowing	n oU I N
knowing	n oU I n
wisher	w I S 3
wisher	w I S a#
closes	k l oU z I# z
closes	k l oU z I2 z
ashore	a# S O@
ashore	a# S o@
ashore	a# S o@ r
toughen	t V f @ n
