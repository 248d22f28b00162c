# speech lexicon: unit names in unit order, then WORD<TAB>UNITS per pronunciation
units sil a N\ u o e i t d_z\ g k d s\ b m n a: p u: o: p\ h s z r` t_s t_s\ w C e: j i: ? b_j g_j k_j m_j n_j p_j r`_j r @ d_j l t_j u_: N\_: i_: N u~ i~ ?+sil C+a C+i C+o C^a C^i C^o N+g N+k N\+sil N^g N^k a+N a+N\ a+a a+b a+d a+d_z\ a+e a+g a+h a+i a+i: a+j a+k a+m a+n a+o a+r` a+s a+s\ a+sil a+t a+t_s a+t_s\ a+u a+u~ a+w a+z a^N a^N\ a^a a^b a^d a^d_z\ a^e a^g a^h a^i a^i: a^j a^k a^m a^n a^o a^r` a^s a^s\ a^t a^t_s a^t_s\ a^u a^u~ a^w a^z b+a b+e b+i b+o b+u b^a b^e b^i b^o b^u b_j+o b_j^o d+a d+e d+o d^a d^e d^o d_z\+a d_z\+i d_z\+i: d_z\+o d_z\+u d_z\^a d_z\^i d_z\^i: d_z\^o d_z\^u e+N e+N\ e+b e+d_z\ e+g e+i e+k e+m e+n e+r` e+s\ e+sil e+t e+t_s e+u~ e^N e^N\ e^b e^d_z\ e^g e^i e^k e^m e^n e^r` e^s\ e^t e^t_s e^u~ g+a g+e g+i g+o g+u g^a g^e g^i g^o g^u g_j+a g_j+o g_j+u g_j^a g_j^o g_j^u h+a h+e h+o h+o: h+p h^a h^e h^o h^o: h^p i+N i+N\ i+a i+b i+d i+d_z\ i+g i+h i+i~ i+j i+k i+m i+n i+o i+r` i+s i+s\ i+sil i+t i+t_s i+t_s\ i+u~ i+z i:+sil i^N i^N\ i^a i^b i^d i^d_z\ i^g i^h i^i~ i^j i^k i^m i^n i^o i^r` i^s i^s\ i^t i^t_s i^t_s\ i^u~ i^z j+a j+o j+u j+u: j^a j^o j^u j^u: k+a k+a: k+e k+i k+i: k+k k+o k+o: k+u k+u: k^a k^a: k^e k^i k^i: k^k k^o k^o: k^u k^u: k_j+a k_j+o k_j+u k_j^a k_j^o k_j^u m+a m+e m+i m+m m+o m+u m^a m^e m^i m^m m^o m^u m_j+a m_j+o m_j^a m_j^o n+a n+e n+i n+n n+o n+r` n+t_s\ n+u n^a n^e n^i n^n n^o n^r` n^t_s\ n^u n_j+o n_j+u n_j^o n_j^u o+N\ o+b o+d o+d_z\ o+e o+g o+i o+j o+k o+m o+n o+r` o+s o+s\ o+sil o+t o+t_s\ o+u o+u~ o:+r` o:^r` o^N\ o^b o^d o^d_z\ o^e o^g o^i o^j o^k o^m o^n o^r` o^s o^s\ o^t o^t_s\ o^u o^u~ p+a p+e p+i p+o p+p p+u p\+u p\+u: p\^u p\^u: p^a p^e p^i p^o p^p p^u p_j+o p_j^o r`+a r`+e r`+e: r`+i r`+o r`+u r`^a r`^e r`^e: r`^i r`^o r`^u r`_j+a r`_j^a s+a s+e s+o s+u s+u: s\+a s\+i s\+i: s\+o s\+u s\^a s\^i s\^i: s\^o s\^u s^a s^e s^o s^u s^u: sil^C sil^a sil^b sil^d sil^d_z\ sil^e sil^g sil^g_j sil^h sil^i sil^i: sil^j sil^k sil^k_j sil^m sil^n sil^n_j sil^o sil^o: sil^p sil^p\ sil^r` sil^r`_j sil^s sil^s\ sil^t sil^t_s sil^t_s\ sil^u sil^w sil^z t+a t+e t+o t+o: t+t t^a t^e t^o t^o: t^t t_s+u t_s+u: t_s\+a t_s\+i t_s\+i: t_s\+o t_s\+u t_s\^a t_s\^i t_s\^i: t_s\^o t_s\^u t_s^u t_s^u: u+C u+N\ u+b u+d u+d_z\ u+e u+g u+h u+i u+j u+k u+m u+n u+o u+p\ u+r` u+r`_j u+s u+s\ u+sil u+t u+t_s u+t_s\ u+u u+u~ u+z u:+sil u^C u^N\ u^b u^d u^d_z\ u^e u^g u^h u^i u^j u^k u^m u^n u^o u^p\ u^r` u^r`_j u^s u^s\ u^t u^t_s u^t_s\ u^u u^u~ u^z u~+b u~+d_z\ u~+p u~+s\ u~^b u~^d_z\ u~^p u~^s\ w+a w^a z+a z+e z+o z+u z^a z^e z^o z^u C^a+h C^a+k C^i+N\ C^i+d C^i+d_z\ C^i+g C^i+j C^i+k C^i+m C^i+n C^i+o C^i+r` C^i+s C^i+s\ C^i+sil C^i+t C^i+t_s C^i+u~ C^i+z C^o+u N^g+a N^g+e N^g+i N^g+o N^g+u N^k+a N^k+e N^k+i N^k+o N^k+o: N^k+u N^k+u: a^N+g a^N+k a^N\+sil a^a+N\ a^a+k a^b+a a^b+e a^b+i a^b+u a^d+a a^d+e a^d+o a^d_z\+a a^d_z\+i a^d_z\+o a^d_z\+u a^e+b a^e+d_z\ a^e+k a^e+s\ a^e+sil a^e+u~ a^g+a a^g+e a^g+i a^g+o a^g+u a^h+a a^h+e a^h+o a^h+p a^i+b a^i+d a^i+d_z\ a^i+g a^i+h a^i+i~ a^i+j a^i+k a^i+m a^i+o a^i+r` a^i+s a^i+s\ a^i+sil a^i+t a^i+t_s\ a^i+z a^i:+sil a^j+a a^j+o a^j+u a^j+u: a^k+a a^k+a: a^k+e a^k+i a^k+k a^k+o a^k+o: a^k+u a^k+u: a^m+a a^m+e a^m+i a^m+m a^m+o a^m+u a^n+a a^n+e a^n+i a^n+n a^n+o a^n+r` a^n+t_s\ a^n+u a^o+d_z\ a^o+j a^o+k a^o+sil a^o+u a^r`+a a^r`+e a^r`+e: a^r`+i a^r`+o a^r`+u a^s+a a^s+e a^s+o a^s+u a^s+u: a^s\+a a^s\+i a^s\+i: a^s\+o a^s\+u a^t+a a^t+e a^t+o a^t+t a^t_s+u a^t_s\+a a^t_s\+i a^t_s\+i: a^t_s\+o a^t_s\+u a^u+o a^u+sil a^u+u a^u~+b a^u~+d_z\ a^u~+p a^u~+s\ a^w+a a^z+a a^z+e a^z+o a^z+u b^a+N\ b^a+b b^a+e b^a+g b^a+i b^a+j b^a+k b^a+n b^a+r` b^a+s b^a+s\ b^a+sil b^a+t b^a+t_s b^a+t_s\ b^e+N\ b^e+b b^e+i b^e+n b^e+sil b^e+t_s b^i+N\ b^i+a b^i+d b^i+d_z\ b^i+h b^i+k b^i+n b^i+o b^i+r` b^i+sil b^i+t_s\ b^o+N\ b^o+e b^o+g b^o+j b^o+k b^o+s b^o+s\ b^o+sil b^o+u b^o+u~ b^u+C b^u+N\ b^u+d b^u+d_z\ b^u+g b^u+i b^u+j b^u+k b^u+n b^u+p\ b^u+r` b^u+r`_j b^u+s b^u+sil b^u+t b^u+t_s b^u+u~ b^u+z b_j^o+u d^a+N d^a+d d^a+i d^a+i: d^a+k d^a+n d^a+r` d^a+s d^a+s\ d^a+sil d^a+t d^a+t_s\ d^a+u~ d^e+N d^e+N\ d^e+k d^e+m d^e+r` d^e+sil d^e+t d^e+u~ d^o+N\ d^o+g d^o+j d^o+k d^o+m d^o+r` d^o+s d^o+s\ d^o+sil d^o+t d^o+u d^o+u~ d_z\^a+N\ d_z\^a+d d_z\^a+j d_z\^a+k d_z\^a+sil d_z\^a+u~ d_z\^a+w d_z\^i+N d_z\^i+N\ d_z\^i+a d_z\^i+b d_z\^i+d d_z\^i+d_z\ d_z\^i+j d_z\^i+k d_z\^i+m d_z\^i+n d_z\^i+o d_z\^i+r` d_z\^i+s d_z\^i+s\ d_z\^i+sil d_z\^i+t d_z\^i+t_s d_z\^i+u~ d_z\^o+b d_z\^o+s d_z\^o+sil d_z\^o+t_s\ d_z\^o+u d_z\^u+N\ d_z\^u+n d_z\^u+r` d_z\^u+s\ d_z\^u+sil d_z\^u+t_s d_z\^u+u d_z\^u+u~ e^N+g e^N+k e^N\+sil e^b+a e^b+i e^b+o e^b+u e^d_z\+a e^d_z\+i e^d_z\+u e^g+a e^g+e e^g+i e^g+o e^g+u e^i+N e^i+b e^i+d_z\ e^i+g e^i+j e^i+k e^i+m e^i+r` e^i+s e^i+s\ e^i+sil e^i+t e^i+z e^k+a e^k+i e^k+k e^k+o e^k+u e^m+a e^m+e e^m+i e^m+m e^m+o e^m+u e^n+a e^n+e e^n+i e^n+n e^n+r` e^n+t_s\ e^n+u e^r`+a e^r`+i e^r`+o e^r`+u e^s\+i e^t+a e^t+e e^t+o e^t+t e^t_s+u e^u~+b e^u~+d_z\ e^u~+p e^u~+s\ g^a+N g^a+N\ g^a+d g^a+d_z\ g^a+e g^a+g g^a+i g^a+i: g^a+j g^a+k g^a+m g^a+n g^a+o g^a+r` g^a+s g^a+s\ g^a+sil g^a+t g^a+t_s g^a+w g^e+N g^e+N\ g^e+d_z\ g^e+k g^e+m g^e+n g^e+r` g^e+sil g^e+t g^e+t_s g^i+N\ g^i+d g^i+d_z\ g^i+j g^i+k g^i+m g^i+r` g^i+s\ g^i+sil g^i+t g^o+N\ g^o+b g^o+e g^o+g g^o+i g^o+j g^o+m g^o+r` g^o+s\ g^o+sil g^o+t g^o+t_s\ g^o+u g^u+N\ g^u+b g^u+g g^u+m g^u+r` g^u+s g^u+s\ g^u+sil g^u+t_s g^u+t_s\ g^u+u~ g_j^a+k g_j^a+s g_j^o+b g_j^o+d g_j^o+k g_j^o+s g_j^o+sil g_j^o+u g_j^u+u h^a+N\ h^a+b h^a+d h^a+g h^a+h h^a+i h^a+j h^a+k h^a+m h^a+n h^a+r` h^a+s h^a+s\ h^a+sil h^a+t h^a+t_s h^a+t_s\ h^a+u~ h^e+N h^e+N\ h^e+b h^e+i h^e+k h^e+n h^e+r` h^e+u~ h^o+N\ h^o+d_z\ h^o+g h^o+n h^o+s h^o+s\ h^o+sil h^o+u h^o+u~ h^p+a h^p+i h^p+o i^N+g i^N+k i^N\+sil i^a+N\ i^a+g i^a+h i^a+m i^a+n i^a+o i^a+sil i^a+t i^a+t_s i^b+a i^b+e i^b+i i^b+o i^b+u i^d+a i^d+e i^d+o i^d_z\+a i^d_z\+i i^d_z\+i: i^d_z\+o i^d_z\+u i^g+a i^g+e i^g+i i^g+o i^g+u i^h+a i^h+e i^h+o i^h+p i^j+a i^j+o i^j+u i^j+u: i^k+a i^k+e i^k+i i^k+k i^k+o i^k+u i^m+a i^m+e i^m+i i^m+m i^m+o i^m+u i^n+a i^n+e i^n+i i^n+n i^n+o i^n+r` i^n+t_s\ i^n+u i^o+N\ i^o+g i^o+j i^o+k i^o+r` i^o+s i^o+sil i^o+t i^r`+a i^r`+e i^r`+e: i^r`+i i^r`+o i^r`+u i^s+a i^s+e i^s+o i^s+u i^s+u: i^s\+a i^s\+i i^s\+i: i^s\+o i^s\+u i^t+a i^t+e i^t+o i^t+t i^t_s+u i^t_s\+i i^u~+b i^u~+d_z\ i^u~+p i^u~+s\ i^z+a i^z+e i^z+o i^z+u j^a+N\ j^a+b j^a+d_z\ j^a+k j^a+m j^a+r` j^a+s j^a+s\ j^a+sil j^a+t j^a+t_s\ j^o+N\ j^o+d j^o+g j^o+k j^o+m j^o+n j^o+r` j^o+s j^o+s\ j^o+sil j^o+t j^o+u j^u+b j^u+d j^u+h j^u+k j^u+m j^u+n j^u+o j^u+sil j^u:+sil k^a+N\ k^a+b k^a+d k^a+d_z\ k^a+e k^a+g k^a+h k^a+i k^a+i: k^a+k k^a+m k^a+n k^a+o k^a+r` k^a+s k^a+s\ k^a+sil k^a+t k^a+t_s k^a+t_s\ k^a+u~ k^a+w k^a+z k^e+N k^e+N\ k^e+b k^e+d_z\ k^e+g k^e+i k^e+m k^e+s\ k^e+sil k^e+t_s k^e+u~ k^i+N k^i+N\ k^i+a k^i+b k^i+d k^i+d_z\ k^i+g k^i+h k^i+j k^i+k k^i+m k^i+n k^i+o k^i+r` k^i+s k^i+s\ k^i+sil k^i+t k^i+t_s k^i+t_s\ k^i+u~ k^i+z k^k+a k^k+a: k^k+e k^k+i k^k+o k^k+u k^k+u: k^o+N\ k^o+b k^o+d k^o+g k^o+i k^o+k k^o+m k^o+n k^o+r` k^o+s k^o+s\ k^o+sil k^o+t k^o+u k^o:+r` k^u+C k^u+N\ k^u+b k^u+d k^u+d_z\ k^u+e k^u+g k^u+h k^u+i k^u+j k^u+k k^u+m k^u+n k^u+o k^u+p\ k^u+r` k^u+r`_j k^u+s k^u+s\ k^u+sil k^u+t k^u+t_s k^u+t_s\ k^u+z k_j^a+b k_j^a+k k_j^a+n k_j^a+r` k_j^o+g k_j^o+k k_j^o+m k_j^o+s k_j^o+sil k_j^o+u k_j^u+u m^a+N m^a+N\ m^a+b m^a+d m^a+d_z\ m^a+e m^a+g m^a+h m^a+i m^a+j m^a+k m^a+m m^a+n m^a+r` m^a+s m^a+sil m^a+t m^a+t_s m^a+t_s\ m^a+u m^e+N\ m^e+d_z\ m^e+g m^e+i m^e+k m^e+n m^e+r` m^e+s\ m^e+sil m^e+t m^e+t_s m^e+u~ m^i+N m^i+N\ m^i+b m^i+d m^i+g m^i+h m^i+j m^i+k m^i+m m^i+n m^i+r` m^i+s m^i+s\ m^i+sil m^i+t m^i+t_s m^i+t_s\ m^i+z m^m+a m^m+e m^m+i m^m+o m^m+u m^o+N\ m^o+b m^o+d_z\ m^o+e m^o+i m^o+j m^o+k m^o+m m^o+n m^o+r` m^o+sil m^o+t m^o+t_s\ m^o+u m^o+u~ m^u+d m^u+d_z\ m^u+g m^u+j m^u+k m^u+n m^u+o m^u+r` m^u+s m^u+s\ m^u+sil m^u+t m^u+t_s\ m_j^a+k m_j^o+u n^a+N n^a+N\ n^a+b n^a+d n^a+d_z\ n^a+e n^a+g n^a+h n^a+i n^a+k n^a+m n^a+n n^a+o n^a+r` n^a+s n^a+s\ n^a+sil n^a+t_s n^a+t_s\ n^a+u n^a+u~ n^a+z n^e+N n^e+N\ n^e+b n^e+d_z\ n^e+g n^e+k n^e+m n^e+r` n^e+s\ n^e+sil n^e+t n^e+u~ n^i+N n^i+N\ n^i+a n^i+b n^i+g n^i+h n^i+k n^i+m n^i+n n^i+o n^i+r` n^i+s\ n^i+sil n^i+t n^i+t_s\ n^i+u~ n^n+a n^n+e n^n+i n^n+o n^o+b n^o+g n^o+j n^o+k n^o+m n^o+n n^o+r` n^o+s n^o+sil n^o+t n^o+u n^o+u~ n^r`+a n^r`+e n^r`+i n^r`+o n^r`+u n^t_s\+a n^t_s\+i n^t_s\+i: n^t_s\+o n^t_s\+u n^u+C n^u+i n^u+k n^u+m n^u+n n^u+r` n^u+sil n_j^o+b n_j^o+i n_j^o+sil n_j^o+u n_j^u+u o:^r`+a o:^r`+i o:^r`+o o:^r`+u o^N\+sil o^b+a o^b+e o^b+i o^b+o o^b+u o^d+a o^d+e o^d+o o^d_z\+i o^d_z\+i: o^d_z\+o o^d_z\+u o^e+d_z\ o^e+g o^e+sil o^g+a o^g+e o^g+i o^g+o o^g+u o^i+b o^i+d o^i+h o^i+i~ o^i+k o^i+n o^i+sil o^i+t_s o^i+t_s\ o^j+a o^j+o o^j+u o^j+u: o^k+a o^k+a: o^k+e o^k+i o^k+k o^k+o o^k+o: o^k+u o^m+a o^m+e o^m+i o^m+o o^m+u o^n+a o^n+e o^n+i o^n+n o^n+o o^n+r` o^n+t_s\ o^r`+a o^r`+i o^r`+o o^r`+u o^s+a o^s+e o^s+o o^s+u o^s+u: o^s\+a o^s\+i o^s\+i: o^s\+o o^t+a o^t+e o^t+o o^t+o: o^t+t o^t_s\+a o^t_s\+i o^t_s\+i: o^t_s\+o o^t_s\+u o^u+C o^u+b o^u+d o^u+d_z\ o^u+e o^u+g o^u+h o^u+i o^u+j o^u+k o^u+m o^u+p\ o^u+r`_j o^u+s o^u+s\ o^u+sil o^u+t o^u+t_s\ o^u~+b o^u~+p o^u~+s\ p\^u+N\ p\^u+d p\^u+d_z\ p\^u+h p\^u+j p\^u+k p\^u+m p\^u+n p\^u+r` p\^u+s p\^u+s\ p\^u+sil p\^u+t p\^u+t_s p\^u+t_s\ p\^u+u~ p\^u:+sil p^a+N\ p^a+i p^a+n p^a+r` p^a+s p^a+sil p^a+t p^a+t_s p^a+t_s\ p^a+u~ p^e+N p^e+g p^e+i p^e+r` p^e+t p^e+u~ p^i+N\ p^i+a p^i+b p^i+k p^i+r` p^i+sil p^i+t p^i+t_s p^o+N\ p^o+d p^o+k p^o+r` p^o+sil p^o+t_s\ p^o+u~ p^p+u p^u+N\ p^u+d_z\ p^u+k p^u+o p^u+r`_j p^u+sil p^u+z p_j^o+u p_j^o+u~ r`^a+N\ r`^a+b r`^a+e r`^a+g r`^a+i r`^a+k r`^a+m r`^a+n r`^a+o r`^a+r` r`^a+s r`^a+s\ r`^a+sil r`^a+t r`^a+w r`^a+z r`^e+N\ r`^e+d_z\ r`^e+i r`^e+k r`^e+m r`^e+s\ r`^e+sil r`^e+t r`^e+t_s r`^e+u~ r`^i+N r`^i+N\ r`^i+a r`^i+b r`^i+d r`^i+d_z\ r`^i+g r`^i+j r`^i+k r`^i+m r`^i+n r`^i+r` r`^i+s r`^i+sil r`^i+t r`^i+t_s r`^i+t_s\ r`^i+u~ r`^i+z r`^o+b r`^o+d_z\ r`^o+g r`^o+i r`^o+k r`^o+m r`^o+n r`^o+sil r`^o+u r`^o+u~ r`^u+b r`^u+d r`^u+d_z\ r`^u+g r`^u+h r`^u+i r`^u+j r`^u+k r`^u+m r`^u+p\ r`^u+s\ r`^u+sil r`^u+t r`^u+t_s\ r`_j^a+a r`_j^a+o r`_j^a+u s\^a+g s\^a+i s\^a+k s\^a+m s\^a+n s\^a+s\ s\^a+sil s\^a+t_s s\^a+w s\^i+N s\^i+N\ s\^i+b s\^i+d s\^i+d_z\ s\^i+g s\^i+h s\^i+j s\^i+k s\^i+m s\^i+n s\^i+o s\^i+r` s\^i+s s\^i+s\ s\^i+sil s\^i+t s\^i+t_s s\^i+t_s\ s\^i+u~ s\^i+z s\^o+d s\^o+d_z\ s\^o+i s\^o+k s\^o+r` s\^o+s\ s\^o+sil s\^o+u s\^o+u~ s\^u+b s\^u+g s\^u+h s\^u+k s\^u+s s\^u+s\ s\^u+sil s\^u+t s\^u+t_s s\^u+u s\^u+z s^a+N s^a+N\ s^a+b s^a+d s^a+d_z\ s^a+g s^a+h s^a+i s^a+j s^a+k s^a+m s^a+n s^a+r` s^a+s s^a+sil s^a+t s^a+t_s s^a+t_s\ s^a+u~ s^a+w s^e+N s^e+N\ s^e+g s^e+i s^e+k s^e+m s^e+n s^e+r` s^e+s\ s^e+sil s^e+t s^e+t_s s^e+u~ s^o+N\ s^o+b s^o+d_z\ s^o+e s^o+g s^o+j s^o+k s^o+n s^o+r` s^o+s s^o+sil s^o+u s^o+u~ s^u+b s^u+d s^u+d_z\ s^u+e s^u+g s^u+i s^u+j s^u+k s^u+m s^u+n s^u+p\ s^u+r`_j s^u+s s^u+sil s^u+t s^u+t_s\ s^u+z s^u:+sil sil^C+a sil^C+i sil^a+N sil^a+b sil^a+e sil^a+h sil^a+j sil^a+k sil^a+m sil^a+o sil^a+r` sil^a+s sil^a+s\ sil^a+u~ sil^a+w sil^b+a sil^b+e sil^b+i sil^b+o sil^b+u sil^d+a sil^d+e sil^d+o sil^d_z\+a sil^d_z\+i sil^d_z\+i: sil^d_z\+o sil^d_z\+u sil^e+N sil^e+b sil^e+i sil^e+k sil^e+m sil^e+n sil^e+r` sil^e+t sil^e+u~ sil^g+a sil^g+e sil^g+i sil^g+o sil^g+u sil^g_j+a sil^g_j+o sil^g_j+u sil^h+a sil^h+e sil^h+o sil^h+o: sil^i+b sil^i+h sil^i+i~ sil^i+k sil^i+m sil^i+n sil^i+r` sil^i+s sil^i+s\ sil^i+t sil^i+t_s\ sil^j+a sil^j+o sil^j+u sil^j+u: sil^k+a sil^k+a: sil^k+e sil^k+i sil^k+i: sil^k+o sil^k+o: sil^k+u sil^k+u: sil^k_j+a sil^k_j+o sil^k_j+u sil^m+a sil^m+e sil^m+i sil^m+o sil^m+u sil^n+a sil^n+e sil^n+i sil^n+o sil^n+u sil^n_j+o sil^n_j+u sil^o+b sil^o+d_z\ sil^o+g sil^o+i sil^o+j sil^o+k sil^o+m sil^o+n sil^o+r` sil^o+s sil^o+s\ sil^o+t sil^o+t_s\ sil^o+u sil^o+u~ sil^p+a sil^p+e sil^p+i sil^p+o sil^p\+u sil^p\+u: sil^r`+a sil^r`+e sil^r`+e: sil^r`+i sil^r`+o sil^r`_j+a sil^s+a sil^s+e sil^s+o sil^s+u sil^s+u: sil^s\+a sil^s\+i sil^s\+i: sil^s\+o sil^s\+u sil^t+a sil^t+e sil^t+o sil^t+o: sil^t_s+u sil^t_s+u: sil^t_s\+a sil^t_s\+i sil^t_s\+i: sil^t_s\+o sil^t_s\+u sil^u+d sil^u+d_z\ sil^u+e sil^u+m sil^u+n sil^u+o sil^u+r` sil^u+s sil^u+t sil^u+t_s sil^u+t_s\ sil^u+u~ sil^u+z sil^w+a sil^z+a sil^z+e sil^z+o t^a+N t^a+N\ t^a+b t^a+d t^a+e t^a+g t^a+h t^a+i t^a+j t^a+k t^a+m t^a+n t^a+o t^a+r` t^a+s\ t^a+sil t^a+t t^a+t_s t^a+t_s\ t^a+u~ t^e+N t^e+N\ t^e+d_z\ t^e+g t^e+i t^e+k t^e+n t^e+r` t^e+s\ t^e+sil t^e+t t^e+t_s t^e+u~ t^o+N\ t^o+d t^o+d_z\ t^o+g t^o+i t^o+j t^o+k t^o+m t^o+n t^o+r` t^o+s t^o+s\ t^o+sil t^o+t t^o+t_s\ t^o+u t^o+u~ t^t+a t^t+e t^t+o t^t+o: t_s\^a+N\ t_s\^a+b t_s\^a+k t_s\^a+m t_s\^a+n t_s\^a+sil t_s\^i+N t_s\^i+N\ t_s\^i+a t_s\^i+b t_s\^i+d t_s\^i+d_z\ t_s\^i+g t_s\^i+j t_s\^i+k t_s\^i+m t_s\^i+n t_s\^i+r` t_s\^i+s t_s\^i+sil t_s\^i+t t_s\^i+t_s\ t_s\^i+u~ t_s\^i+z t_s\^i:+sil t_s\^o+b t_s\^o+k t_s\^o+s t_s\^o+s\ t_s\^o+u t_s\^u+n t_s\^u+t_s\ t_s\^u+u t_s^u+C t_s^u+b t_s^u+d t_s^u+d_z\ t_s^u+g t_s^u+i t_s^u+j t_s^u+k t_s^u+m t_s^u+n t_s^u+o t_s^u+r` t_s^u+r`_j t_s^u+s t_s^u+s\ t_s^u+sil t_s^u+t t_s^u+t_s t_s^u+t_s\ t_s^u+z u^C+i u^C+o u^N\+sil u^b+a u^b+e u^b+i u^b+o u^b+u u^d+a u^d+e u^d+o u^d_z\+a u^d_z\+i u^d_z\+i: u^d_z\+o u^d_z\+u u^e+N\ u^e+d_z\ u^e+k u^e+m u^e+n u^e+sil u^g+a u^g+e u^g+i u^g+o u^g+u u^h+a u^h+e u^h+o u^h+p u^i+N\ u^i+h u^i+i~ u^i+k u^i+m u^i+n u^i+r` u^i+s u^i+s\ u^i+sil u^i+t_s\ u^i+z u^j+a u^j+o u^j+u u^j+u: u^k+a u^k+a: u^k+e u^k+i u^k+i: u^k+k u^k+u u^m+a u^m+e u^m+i u^m+m u^m+o u^m+u u^n+a u^n+e u^n+i u^n+n u^n+o u^n+r` u^n+t_s\ u^n+u u^o+N\ u^o+e u^o+i u^o+j u^o+k u^o+m u^o+sil u^p\+u u^p\+u: u^r`+a u^r`+e u^r`+e: u^r`+i u^r`+o u^r`+u u^r`_j+a u^s+a u^s+e u^s+o u^s+u u^s\+a u^s\+i u^s\+o u^s\+u u^t+a u^t+e u^t+o u^t+t u^t_s+u u^t_s+u: u^t_s\+a u^t_s\+i u^t_s\+i: u^t_s\+o u^t_s\+u u^u+b u^u+d u^u+d_z\ u^u+e u^u+g u^u+h u^u+i u^u+j u^u+k u^u+m u^u+n u^u+p\ u^u+r` u^u+r`_j u^u+s u^u+s\ u^u+sil u^u+t_s\ u^u+z u^u~+b u^u~+d_z\ u^u~+s\ u^z+a u^z+e u^z+u u~^b+a u~^b+e u~^b+i u~^b+o u~^b+u u~^d_z\+a u~^d_z\+i u~^d_z\+o u~^d_z\+u u~^p+a u~^p+i u~^p+u u~^s\+a u~^s\+i u~^s\+o w^a+N w^a+N\ w^a+d w^a+d_z\ w^a+e w^a+g w^a+i w^a+i: w^a+k w^a+m w^a+n w^a+r` w^a+s w^a+s\ w^a+sil w^a+t w^a+z z^a+N z^a+d_z\ z^a+h z^a+i z^a+k z^a+m z^a+o z^a+r` z^a+s z^a+sil z^a+t_s z^a+w z^e+N z^e+N\ z^e+g z^e+i z^e+m z^e+n z^e+r` z^e+sil z^e+t_s z^e+u~ z^o+N\ z^o+e z^o+k z^o+m z^o+n z^o+r` z^o+u z^u+b z^u+e z^u+g z^u+k z^u+m z^u+n z^u+o z^u+r` z^u+sil z^u+t_s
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
りゅうのひげ	r`_j a u u n o C i g e
じぇーぽっぷ	d_z\ e: p o p p u
だんじょべつ	d a u~ d_z\ o b e t_s u
しゅっぱつび	s\ u h p a t_s u b i
ゆーざじしょ	j u: z a d_z\ i s\ o
へらずぐち	h e r` a z u g u t_s\ i
わんこそば	w a N k o s o b a
ふぇざーきゅう	p\ e z a: k_j u u
ちゅうがたぎょ	t_s\ u u g a t a g_j o
ぺーじすう	p e: d_z\ i s u:
どりょくぎむ	d o r`_j a o k u g i m u
べにばやし	b e n i b a j a s\ i
ふゆのたび	p\ u j u n o t a b i
みゅーりゅうし	m_j u: r`_j a u u s\ i
ぎゃくふぃるた	g_j a k u p\ i r` u t a
じゅんじょづけ	d_z\ u u~ d_z\ o z u k e
ごはっぴょう	g o h a h p_j o u
せんきょかー	s e N k_j o k a:
ぜっふちょう	z e p p\ u t_s\ o u
にょいほうじゅ	n_j o i h o u d_z\ u
おにひとで	o n i C i t o d e
じゃんぷりょく	d_z\ a u~ p u r`_j a o k u
めぞふぉるて	m e z o p\ o r` u t e
みずおよぎ	m i z u o j o g i
でびゅーせん	d e b_j u: s e N\
わけへだて	w a k e h e d a t e
きょくざひょう	k_j o k u z a C o u
ぽあそんひ	p o a s o u~ C i
りゅーふぁー	r`_j a u: p\ a:
でぃーぜるしゃ	d i: z e r` u s\ a
はなきゃべつ	h a n a k_j a b e t_s u
れしぴぼん	r` e s\ i p i b o N\
ぎいんすう	g i: i~ s u:
にゅーよーく	n_j u: j o: k u
じぇーりーぐ	d_z\ e: r` i: g u
ふせいみゃく	p\ u s e i m_j a k u
ちゃーたーき	t_s\ a: t a: k i
ぜひいちど	z e C i: t_s\ i d o
なんこつぎょ	n a N k o t_s u g_j o
ものおぼえ	m o n o: b o e
ぺっとや	p e t t o j a
ばつげーむ	b a t_s u g e: m u
つういんしゃ	t_s u: i i~ s\ a
じゅんわふう	d_z\ u u~ w a p\ u:
けふぇうすざ	k e p\ e u s u z a
ひきてぢゃや	C i k i t e d_z\ a j a
りゃくれきしょ	r`_j a a k u r` e k i s\ o
びおとーぷ	b i o t o: p u
みょうがだに	m_j o u g a d a n i
ほほずゑ	h o h o z u w e
しゅっぱんふ	s\ u h p a u~ p\ u
ちゅちぇしそう	t_s\ u t_s\ e s\ i s o u
ごげんもじ	g o g e m m o d_z\ i
なんびゃっこ	n a u~ b_j a k k o
えすえぬひ	e s u e n u C i
ちーほー	t_s\ i: h o:
やじろべえ	j a d_z\ i r` o b e:
らぐびーぶ	r` a g u b i: b u
はんにゃきょう	h a n n_j a k_j o u
ぱーせんと	p a: s e n t o
まにゅあるしゃ	m a n_j u a r` u s\ a
にんずうひ	n i u~ z u: C i
しょきゅううち	s\ o k_j u u: t_s\ i
しっしっ	s\ i s\ s\ i ?
いのめげぎょ	i n o m e g e g_j o
ほわんちゅー	h o w a n t_s\ u:
ぼんぴゃく	b o u~ p_j a k u
でーたりょう	d e: t a r`_j a o u
にいかっぷ	n i: k a p p u
すぽーつし	s u p o: t_s u s\ i
ちょんがー	t_s\ o N g a:
ふうどびょう	p\ u: d o b_j o u
べねちあは	b e n e t_s\ i a h a
むびゅうせい	m u b_j u u s e i
らーめんや	r` a: m e u~ j a
のびちぢみ	n o b i t_s\ i d_z\ i m i
だっさいぎょ	d a s s a i g_j o
さーばがわ	s a: b a g a w a
おとっつぁん	o t o t t_s a N\
りぞーとち	r` i z o: t o t_s\ i
くうぐんき	k u: g u N k i
ひなあられ	C i n a: r` a r` e
ぜんごぎゃく	z e N g o g_j a k u
おねえちゃん	o n e: t_s\ a N\
いーめーる	i: m e: r` u
ほそおもて	h o s o: m o t e
ぎゅうなべや	g_j u u n a b e j a
ねおじうむ	n e o d_z\ i u m u
ふぃんらんど	p\ i n r` a n d o
しゅざいきょひ	s\ u z a i k_j o C i
てぃーしゃつ	t i: s\ a t_s u
あゆみいた	a j u m i: t a
うぉーるがい	w o: r` u g a i
ふじいでら	p\ u d_z\ i: d e r` a
ひゅーむかん	C u: m u k a N\
りょううわて	r`_j a o u: w a t e
にゅうきょまえ	n_j u u k_j o m a e
いろおんな	i r` o: n n a
ちぇーんてん	t_s\ e: n t e N\
ねっぷうろ	n e p p u: r` o
しいんぎょう	s\ i: N g_j o u
ばあいわけ	b a: i w a k e
みみこぴー	m i m i k o p i:
やむをえず	j a m u o e z u
おいえりゅう	o i e r`_j a u u
がいいんぶ	g a i: i~ b u
できれーす	d e k i r` e: s u
やちんほじょ	j a t_s\ i u~ h o d_z\ o
ぐうすうび	g u: s u: b i
じゆうしゅぎ	d_z\ i j u: s\ u g i
さるふぁざい	s a r` u p\ a z a i
ぬのてーぷ	n u n o t e: p u
たんじゅみょう	t a u~ d_z\ u m_j o u
げんごおん	g e N g o: N\
ぴょんやん	p_j o u~ j a N\
へんせいふ	h e u~ s e i p\ u
いんゆぶん	i i~ j u b u N\
あやせえき	a j a s e: k i
きゅうぴっち	k_j u u p i t t_s\ i
ぜんつうじ	z e n t_s u: d_z\ i
まーぼー	m a: b o:
ちゃーしゅー	t_s\ a: s\ u:
うるうびょう	u r` u: b_j o u
こーひーや	k o: C i: j a
へーべー	h e: b e:
まよいいぬ	m a j o i: n u
すいいひょう	s u i: C o u
うぃーん	w i: N\
もーどぎょう	m o: d o g_j o u
ひゃっぽだ	C a h p o d a
くうきりょく	k u: k i r`_j a o k u
ちゃぶうとう	t_s\ a b u: t o u
きゃりあぐみ	k_j a r` i a g u m i
みゃくりゃく	m_j a k u r`_j a a k u
けんいんじ	k e u~ i i~ d_z\ i
うぇぶじょう	w e b u d_z\ o u
しにょうしょり	s\ i n_j o u s\ o r` i
うわあご	u w a: g o
ねっしゃびょう	n e s\ s\ a b_j o u
せんじゃふだ	s e u~ d_z\ a p\ u d a
とりいそぎ	t o r` i: s o g i
はーどめん	h a: d o m e N\
しんめにゅー	s\ i m m e n_j u:
えんどおい	e n d o: i
ふつうはだ	p\ u t_s u: h a d a
ほぞんりょく	h o z o n r`_j a o k u
おおがたぎょ	o: g a t a g_j o
ぱんづくり	p a n z u k u r` i
くろげわしゅ	k u r` o g e w a s\ u
でふぉるとち	d e p\ o r` u t o t_s\ i
さんしぇん	s a u~ s\ e N\
ぎゃくゆにゅう	g_j a k u j u n_j u u
あーちがた	a: t_s\ i g a t a
めでぃちけ	m e d i t_s\ i k e
うーろんちゃ	u: r` o n t_s\ a
いんぺいし	i i~ p e i s\ i
むーあじん	m u: a d_z\ i N\
ばふんうに	b a p\ u u~ u n i
きょおんげん	k_j o o N g e N\
ひゅうがなだ	C u u g a n a d a
ぞうひびょう	z o u C i b_j o u
へびーきゅう	h e b i: k_j u u
けーすべつ	k e: s u b e t_s u
ゆであずき	j u d e a z u k i
わみょうしょう	w a m_j o u s\ o u
ぎょーざ	g_j o: z a
なみだあめ	n a m i d a: m e
えーげかい	e: g e k a i
ぱたーんか	p a t a: N k a
ぜっふうん	z e p p\ u: N\
れもんあじ	r` e m o u~ a d_z\ i
じきへっど	d_z\ i k i h e d d o
すうぺーじ	s u: p e: d_z\ i
ものおぢ	m o n o: d_z\ i
めきゃべつ	m e k_j a b e t_s u
くーにゃん	k u: n_j a N\
じぇっとき	d_z\ e t t o k i
びゃっこたい	b_j a k k o t a i
ぎじゅつちょう	g i d_z\ u t_s u t_s\ o u
しゃーぷ	s\ a: p u
おおよわり	o: j o w a r` i
つぁいちぇん	t_s a i t_s\ e N\
にんていい	n i n t e i:
ほおんせい	h o: u~ s e i
ごにゅうりょく	g o n_j u u r`_j a o k u
まえじゅんび	m a e d_z\ u u~ b i
ぼっ	b o ?
ひゃっぴょう	C a h p_j o u
いーふぁん	i: p\ a N\
ばにらあじ	b a n i r` a: d_z\ i
ゆうぎょせん	j u: g_j o s e N\
りょううんしゃ	r`_j a o u: u~ s\ a
ぐうのね	g u: n o n e
てぃーじろ	t i: d_z\ i r` o
かざんみゃく	k a z a m m_j a k u
きぬうんも	k i n u: m m o
にゅういんひ	n_j u u i i~ C i
うええだ	u e: d a
もーせごしょ	m o: s e g o s\ o
おおはしゃぎ	o: h a s\ a g i
よこざひょう	j o k o z a C o u
とおしもの	t o: s\ i m o n o
はなぺちゃ	h a n a p e t_s\ a
ちょうおおて	t_s\ o u o: t e
ぜんおんぷ	z e u~ o u~ p u
でびゅーさく	d e b_j u: s a k u
ぶざーおん	b u z a: o N\
ゆーたーん	j u: t a: N\
じゅんきょすう	d_z\ u N k_j o s u:
げーむちゅう	g e: m u t_s\ u u
けんえきじょ	k e u~ e k i d_z\ o
しーぐあず	s\ i: g u a z u
ぱらふぃんし	p a r` a p\ i u~ s\ i
れっきょがた	r` e k k_j o g a t a
かーきいろ	k a: k i: r` o
ごおうぼ	g o: u b o
いぇん	j e N\
びーぷおん	b i: p u o N\
さどおけさ	s a d o: k e s a
ほつうきょう	h o t_s u: k_j o u
いんずう	i i~ z u:
ふうばぎゅう	p\ u: b a g_j u u
ぬれえん	n u r` e: N\
だいいちい	d a i: t_s\ i:
みずぱいぷ	m i z u p a i p u
こーりゃん	k o: r`_j a a N\
ぽろにうむ	p o r` o n i u m u
ふなあそび	p\ u n a: s o b i
ぐりーんしゃ	g u r` i: u~ s\ a
じょみゃく	d_z\ o m_j a k u
めぞぴあの	m e z o p i a n o
にんぎょでん	n i N g_j o d e N\
とーみょう	t o: m_j o u
かみいいだ	k a m i: i d a
いわあな	i w a: n a
びょうへんぶ	b_j o u h e u~ b u
ぜんのーど	z e n n o: d o
いんいおん	i i~ i o N\
りょきゃくよう	r`_j a o k_j a k u j o u
もじゅーるか	m o d_z\ u: r` u k a
おおあばれ	o: a b a r` e
にんじゃでら	n i u~ d_z\ a d e r` a
うわぢょうし	u w a d_z\ o u s\ i
ひづけじゅん	C i z u k e d_z\ u N\
はんぴゃく	h a u~ p_j a k u
さやあて	s a j a: t e
きょぎひょうじ	k_j o g i C o u d_z\ i
せっちばしょ	s e t t_s\ i b a s\ o
ぜんれっしゃ	z e n r` e s\ s\ a
ゆいいつち	j u i: t_s u t_s\ i
おおえちょう	o: e t_s\ o u
ひんでぃーご	C i n d i: g o
かあつすい	k a: t_s u s u i
よーろっぱ	j o: r` o h p a
おろおぼえ	o r` o: b o e
ぜんいいん	z e u~ i: N\
じょちゅうべや	d_z\ o t_s\ u u b e j a
きそゆうよ	k i s o j u: j o
みゅう	m_j u u
みぞおち	m i z o: t_s\ i
ふぃーと	p\ i: t o
あまおおい	a m a o: i
ことしぢゅう	k o t o s\ i d_z\ u u
きゅーば	k_j u: b a
だっ	d a ?
しいぎゃく	s\ i: g_j a k u
おざわりゅう	o z a w a r`_j a u u
ふううんき	p\ u: u N k i
えーきゅう	e: k_j u u
ぞんぢ	z o n d_z\ i
しほさゐ	s\ i h o s a i
ねえよ	n e: j o
じゅんおおて	d_z\ u u~ o: t e
れーざこう	r` e: z a k o u
ごまあえ	g o m a: e
にしおおじ	n i s\ i o: d_z\ i
けっせんず	k e s s e u~ z u
うたあわせ	u t a: w a s e
うじいえ	u d_z\ i: e
おばあちゃん	o b a: t_s\ a N\
みすぎいそ	m i s u g i: s o
うぃり	w i r` i
げっぴょう	g e h p_j o u
そんぷうし	s o u~ p u: s\ i
ゆにゅうぎゅう	j u n_j u u g_j u u
ちいきしゅぎ	t_s\ i: k i s\ u g i
まるうつし	m a r` u: t_s u s\ i
でーたぐん	d e: t a g u N\
きたあずみ	k i t a: z u m i
にょぜがもん	n_j o z e g a m o N\
つうちぎむ	t_s u: t_s\ i g i m u
きびゅうほう	k i b_j u u h o u
こぴーひん	k o p i: C i N\
れいきゃくぶ	r` e i k_j a k u b u
まっはすう	m a h h a s u:
ぱーとふ	p a: t o p\ u
そーぷじょう	s o: p u d_z\ o u
かんばっじ	k a u~ b a s\ d_z\ i
しょいんぼん	s\ o i i~ b o N\
ひえじんじゃ	C i e d_z\ i u~ d_z\ a
てぃじろ	t i d_z\ i r` o
くうきりゅう	k u: k i r`_j a u u
よめえらび	j o m e: r` a b i
ゆうえんち	j u: e n t_s\ i
にいるぴと	n i: r` u p i t o
いいわたし	i: w a t a s\ i
あぶらあげ	a b u r` a: g e
みのおおた	m i n o: o t a
おおわらわ	o: w a r` a w a
つうわひょう	t_s u: w a C o u
ねったいぎょ	n e t t a i g_j o
どびゃくしょう	d o b_j a k u s\ o u
あるふぁー	a r` u p\ a:
げじゅんへん	g e d_z\ u u~ h e N\
ちゃーはん	t_s\ a: h a N\
ほしいお	h o s\ i: o
ほおんりょく	h o: n r`_j a o k u
しゅっせうお	s\ u s s e u o
あんぎゃそう	a N g_j a s o u
ふぇるみうむ	p\ e r` u m i u m u
てっ	t e ?
ごおんこ	g o: N k o
さあや	s a: j a
きいっぽん	k i: h p o N\
ここああじ	k o k o a: d_z\ i
おちょぼぐち	o t_s\ o b o g u t_s\ i
ばあいべつ	b a: i b e t_s u
りゆうづけ	r` i j u: z u k e
こううんき	k o u: N k i
ごへんきゃく	g o h e N k_j a k u
たてえぼし	t a t e: b o s\ i
しいんしつ	s\ i: i~ s\ i t_s u
りゅううん	r`_j a u u: N\
えだにょう	e d a n_j o u
いんうつ	i i~ u t_s u
かげまぢゃや	k a g e m a d_z\ a j a
むみょうしょう	m u m_j o u s\ o u
ぬまべえき	n u m a b e: k i
おおふね	o: p\ u n e
じんぐうじ	d_z\ i N g u: d_z\ i
てぃーばっく	t i: b a k k u
おーきゃく	o: k_j a k u
ちゅんりー	t_s\ u n r` i:
かれーあじ	k a r` e: a d_z\ i
ぶひんひょう	b u C i u~ C o u
びふういき	b i p\ u: i k i
かりゅうびょう	k a r`_j a u u b_j o u
しゃわーしつ	s\ a w a: s\ i t_s u
ふぁっしょんし	p\ a s\ s\ o u~ s\ i
ぼうぎょりょく	b o u g_j o r`_j a o k u
いんあつ	i i~ a t_s u
すうひゃっき	s u: C a k k i
かぞえあげ	k a z o e a g e
いいうり	i: u r` i
しゅーぱい	s\ u: p a i
ううろんちゃ	u: r` o n t_s\ a
しーあは	s\ i: a h a
ぜーた	z e: t a
あーちきょう	a: t_s\ i k_j o u
ぺがすすざ	p e g a s u s u z a
えどおもて	e d o: m o t e
じきでぃすく	d_z\ i k i d i s u k u
しゅびはんい	s\ u b i h a u~ i
りれーしき	r` i r` e: s\ i k i
へいみゃく	h e i m_j a k u
ぱーむゆ	p a: m u j u
はんにゃじ	h a n n_j a d_z\ i
いちぺーじ	i t_s\ i p e: d_z\ i
つーもー	t_s u: m o:
がーどした	g a: d o s\ i t a
こーひー	k o: C i:
くうねんぴ	k u: n e u~ p i
ぎゅうどんや	g_j u u d o u~ j a
せーぬ	s e: n u
つづれおり	t_s u z u r` e o r` i
ぎゆうぐん	g i j u: g u N\
えらーりつ	e r` a: r` i t_s u
いんじいち	i i~ d_z\ i: t_s\ i
こなちーず	k o n a t_s\ i: z u
しゅっちょうひ	s\ u t t_s\ o u C i
ろっぽんぎ	r` o h p o N g i
とちゅうりゃく	t o t_s\ u u r`_j a a k u
べっぴょう	b e h p_j o u
だいいっしゅ	d a i: s\ s\ u
すうおん	s u: o N\
つうふうき	t_s u: p\ u: k i
ぽーらんど	p o: r` a n d o
でんまーく	d e m m a: k u
えりぜきゅう	e r` i z e k_j u u
いんえい	i i~ e i
おんみょうじ	o m m_j o u d_z\ i
ゆゑ	j u w e
にいんせい	n i: i~ s e i
だいにゅーす	d a i n_j u: s u
おおぎょう	o: g_j o u
べびーよう	b e b i: j o u
いいつたえ	i: t_s u t a e
へいいど	h e i: d o
かんぜりゅう	k a u~ z e r`_j a u u
うんえいひ	u u~ e i C i
ほおづえ	h o: z u e
しゃんつぁい	s\ a n t_s a i
きをつけ	k i o t_s u k e
もじいじょう	m o d_z\ i: d_z\ o u
ふぃりぴん	p\ i r` i p i N\
でんわきゅう	d e u~ w a k_j u u
えこひいき	e k o C i: k i
にしおおつ	n i s\ i o: t_s u
ぎゅうにゅうや	g_j u u n_j u u j a
にょぼさつ	n_j o b o s a t_s u
はっぴゃく	h a h p_j a k u
みゅー	m_j u:
ぶっとおし	b u t t o: s\ i
びゅうまち	b_j u u m a t_s\ i
いいんちょう	i: n t_s\ o u
たびょういん	t a b_j o u i N\
くんねっぷ	k u n n e p p u
あさだあめ	a s a d a: m e
りょきゃくえき	r`_j a o k_j a k u e k i
きゅうざひょう	k_j u u z a C o u
なんびゃく	n a u~ b_j a k u
びじんふう	b i d_z\ i u~ p\ u:
いんおうご	i i~ o u g o
こふきいも	k o p\ u k i: m o
いわおおじ	i w a o: d_z\ i
ぎゃくいぞん	g_j a k u i z o N\
おそぢえ	o s o d_z\ i e
ちょううちゅう	t_s\ o u: t_s\ u u
きっきゅうじょ	k i k k_j u u d_z\ o
ぶふうりゅう	b u p\ u: r`_j a u u
いっつうわ	i t t_s u: w a
おんあつひ	o u~ a t_s u C i
すみそあえ	s u m i s o a e
にぐんおち	n i g u u~ o t_s\ i
ぺっとよう	p e t t o j o u
ねえちゃん	n e: t_s\ a N\
うるうどし	u r` u: d o s\ i
さんぎいん	s a N g i: N\
こーんゆ	k o: u~ j u
わふうあじ	w a p\ u: a d_z\ i
あしでえ	a s\ i d e:
つつぢゃわん	t_s u t_s u d_z\ a w a N\
けーきや	k e: k i j a
いっぽんさ	i h p o u~ s a
さゆうぎゃく	s a j u: g_j a k u
うでぞろい	u d e z o r` o i
えんりゃくじ	e n r`_j a a k u d_z\ i
ぱいちゅー	p a i t_s\ u:
じょおうあり	d_z\ o o u a r` i
にゅううん	n_j u u: N\
いんわい	i i~ w a i
はあん	h a: N\
ぼおん	b o: N\
しげえだ	s\ i g e: d a
ひやあせ	C i j a: s e
くちいれや	k u t_s\ i: r` e j a
おおがえし	o: g a e s\ i
とっぷきゅう	t o p p u k_j u u
むゆうびょう	m u j u: b_j o u
こうべぎゅう	k o u b e g_j u u
ひんでぃご	C i n d i g o
あわあわ	a w a: w a
つうはんや	t_s u: h a u~ j a
ぐんぴょう	g u u~ p_j o u
ひゃっぴき	C a h p i k i
かざあな	k a z a: n a
こーちじん	k o: t_s\ i d_z\ i N\
つうしんひ	t_s u: s\ i u~ C i
だいぶーむ	d a i b u: m u
ぜひさんか	z e C i s a N k a
わかあゆ	w a k a: j u
きたあげお	k i t a: g e o
かぞえうた	k a z o e u t a
かみいしづ	k a m i: s\ i z u
じゅんいひょう	d_z\ u u~ i C o u
ひろおえき	C i r` o: e k i
ほーこー	h o: k o:
はんにゃとう	h a n n_j a t o u
すんにーは	s u n n i: h a
すきーきゃく	s u k i: k_j a k u
すぺいんご	s u p e i N g o
じゃくへんか	d_z\ a k u h e N k a
えーがた	e: g a t a
ひゅうが	C u u g a
けちみゃく	k e t_s\ i m_j a k u
こゑ	k o w e
えらーおん	e r` a: o N\
そーだすい	s o: d a s u i
びゅうせつ	b_j u u s e t_s u
おもいいれ	o m o i: r` e
ぬいいと	n u i: t o
のんべえ	n o u~ b e:
こっ	k o ?
おおっぴら	o: h p i r` a
ぐうすうじ	g u: s u: d_z\ i
ぴょう	p_j o u
ゆうづう	j u: z u:
めんとおし	m e n t o: s\ i
びーふん	b i: p\ u N\
ひふびょう	C i p\ u b_j o u
まーじゃん	m a: d_z\ a N\
えんまちょう	e m m a t_s\ o u
かがみいわ	k a g a m i: w a
かいいんか	k a i: N k a
すなあらし	s u n a: r` a s\ i
みゃくあつ	m_j a k u a t_s u
こううんじ	k o u: u~ d_z\ i
にっぽんご	n i h p o N g o
しんうすい	s\ i u~ u s u i
れーすちゅう	r` e: s u t_s\ u u
こぴーき	k o p i: k i
ひっ	C i ?
てにをは	t e n i o h a
りゃくひょう	r`_j a a k u C o u
むだあし	m u d a: s\ i
むうげ	m u: g e
せっちいち	s e t t_s\ i: t_s\ i
めでぃあおう	m e d i a o u
せいいぶつ	s e i: b u t_s u
きゃのんほう	k_j a n o u~ h o u
にんぎょひめ	n i N g_j o C i m e
にょいぼう	n_j o i b o u
ほにゅうびん	h o n_j u u b i N\
ゆうつづ	j u: t_s u z u
てんがぢゃや	t e N g a d_z\ a j a
こびゃくしょう	k o b_j a k u s\ o u
あわせわざ	a w a s e w a z a
かへえ	k a h e:
しょしひゃっか	s\ o s\ i C a k k a
ぺーじじょう	p e: d_z\ i d_z\ o u
ふううんじ	p\ u: u u~ d_z\ i
にっしゃびょう	n i s\ s\ a b_j o u
もとどおり	m o t o d o: r` i
じーぱん	d_z\ i: p a N\
ほおんなべ	h o: n n a b e
ばあいなど	b a: i n a d o
ちゃんづけ	t_s\ a n z u k e
めんぽお	m e u~ p o:
てにゅうりょく	t e n_j u u r`_j a o k u
みつせりゅう	m i t_s u s e r`_j a u u
よみょう	j o m_j o u
さっ	s a ?
めーるびん	m e: r` u b i N\
きのめあえ	k i n o m e a e
はいぺすと	h a i p e s u t o
てぃーじ	t i: d_z\ i
とよおかく	t o j o: k a k u
きゃっぷ	k_j a p p u
まちぢゅう	m a t_s\ i d_z\ u u
ぎゃくうん	g_j a k u: N\
かんじゅーす	k a u~ d_z\ u: s u
にしおおい	n i s\ i o: i
いせえび	i s e: b i
ろーまじん	r` o: m a d_z\ i N\
はつでーと	h a t_s u d e: t o
もちいえ	m o t_s\ i: e
すきーいた	s u k i: i t a
すうふんご	s u: p\ u N g o
きりゅうえき	k i r`_j a u u e k i
りにょうやく	r` i n_j o u j a k u
るーんもじ	r` u: m m o d_z\ i
のぞみうす	n o z o m i u s u
せっぴょう	s e h p_j o u
ふぉるて	p\ o r` u t e
てふうきん	t e p\ u: k i N\
かみてーぷ	k a m i t e: p u
きみいでら	k i m i: d e r` a
とおあさ	t o: a s a
はなみょうが	h a n a m_j o u g a
せっ	s e ?
ねえや	n e: j a
ごおう	g o: u
にいぬま	n i: n u m a
だいいっぽ	d a i: h p o
ほおんき	h o: N k i
ひいんじ	C i: i~ d_z\ i
ぎゃくふんしゃ	g_j a k u p\ u u~ s\ a
いたあつ	i t a: t_s u
くされえん	k u s a r` e: N\
けつみゃく	k e t_s u m_j a k u
じこはあく	d_z\ i k o h a: k u
ふぇむと	p\ e m u t o
もえぎいろ	m o e g i: r` o
ふぁいるちゅう	p\ a i r` u t_s\ u u
しゅつばひょう	s\ u t_s u b a C o u
じゃくおんき	d_z\ a k u o N k i
おふぃすがい	o p\ i s u g a i
おとこおや	o t o k o: j a
いもちびょう	i m o t_s\ i b_j o u
すうひゃく	s u: C a k u
くーりー	k u: r` i:
とざんきゃく	t o z a N k_j a k u
いんぺい	i i~ p e i
げーむよう	g e: m u j o u
ほそおび	h o s o: b i
きゅうかーぶ	k_j u u k a: b u
いちぶりゃく	i t_s\ i b u r`_j a a k u
ぐうえい	g u: e i
けっさんい	k e s s a u~ i
おつにょう	o t_s u n_j o u
ぜえろく	z e: r` o k u
ぼーりうむ	b o: r` i u m u
えびいも	e b i: m o
ろおわん	r` o: w a N\
すいぎゅう	s u i g_j u u
こぶうし	k o b u: s\ i
けーきざら	k e: k i z a r` a
ひがしいず	C i g a s\ i: z u
きはっぴょう	k i h a h p_j o u
わざあり	w a z a: r` i
ちいといつ	t_s\ i: t o i t_s u
はやあがり	h a j a: g a r` i
あーとし	a: t o s\ i
すわじんじゃ	s u w a d_z\ i u~ d_z\ a
つうちひょう	t_s u: t_s\ i C o u
ほあんちょう	h o a n t_s\ o u
せんみょう	s e m m_j o u
れっぷう	r` e p p u:
みきさーしゃ	m i k i s a: s\ a
いちじみゃく	i t_s\ i d_z\ i m_j a k u
にゅうぎゅう	n_j u u g_j u u
あかあざ	a k a: z a
なーすふく	n a: s u p\ u k u
ぐうきょ	g u: k_j o
もよおし	m o j o: s\ i
うーはん	u: h a N\
さんびゃく	s a u~ b_j a k u
かいいんぼ	k a i: i~ b o
しんわりょく	s\ i u~ w a r`_j a o k u
とっきょりょう	t o k k_j o r`_j a o u
はまおおつ	h a m a o: t_s u
いんゆほう	i i~ j u h o u
おおおんな	o: o n n a
かんりいん	k a n r` i: N\
しらあえ	s\ i r` a: e
しゆういしゅ	s\ i j u: i s\ u
にょおう	n_j o o u
せっちあつ	s e t t_s\ i a t_s u
まちどお	m a t_s\ i d o:
こんにゃく	k o n n_j a k u
じゅんきょわく	d_z\ u N k_j o w a k u
ぎゃくでんぱ	g_j a k u d e u~ p a
ごーとぞく	g o: t o z o k u
なまえひょう	n a m a e C o u
いいお	i: o
ひゃっきえん	C a k k i e N\
とおせんぼ	t o: s e u~ b o
ごいんず	g o i i~ z u
こどもべや	k o d o m o b e j a
ねーちゃん	n e: t_s\ a N\
ちょすいりょう	t_s\ o s u i r`_j a o u
きんもーる	k i m m o: r` u
ごぎゃくざい	g o g_j a k u z a i
いんいつ	i i~ i t_s u
おじいさん	o d_z\ i: s a N\
ほおんよう	h o: u~ j o u
いいあい	i: a i
たあはい	t a: h a i
とおがった	t o: g a t t a
まごめえき	m a g o m e: k i
へびいちご	h e b i: t_s\ i g o
かいいんし	k a i: i~ s\ i
ひうちいし	C i u t_s\ i: s\ i
はんだーす	h a n d a: s u
ながあめ	n a g a: m e
じっすうぶ	d_z\ i s s u: b u
はちべえ	h a t_s\ i b e:
ゆゑん	j u w e N\
せのおえき	s e n o: e k i
ぶっだ	b u d d a
もとぎいん	m o t o g i: N\
りゃくひつ	r`_j a a k u C i t_s u
はんうちゅう	h a u~ u t_s\ u u
きめぜりふ	k i m e z e r` i p\ u
びゃくえ	b_j a k u e
みょうきょく	m_j o u k_j o k u
めいびゅう	m e i b_j u u
だんこきょひ	d a N k o k_j o C i
ふぁんそう	p\ a u~ s o u
くうきあつ	k u: k i a t_s u
りょううで	r`_j a o u: d e
おおざっぱ	o: z a h p a
てしおがわ	t e s\ i o g a w a
てんこおん	t e N k o: N\
なかあだち	n a k a: d a t_s\ i
けんえんは	k e u~ e u~ h a
せいいつ	s e i: t_s u
むーみん	m u: m i N\
ひゅうま	C u u m a
ずうたい	z u: t a i
おぐらあん	o g u r` a: N\
みゃくみゃく	m_j a k u m_j a k u
れーすあみ	r` e: s u a m i
びいんとう	b i: n t o u
こいおおき	k o i o: k i
うえもんふ	u e m o u~ p\ u
ぎゅうふん	g_j u u p\ u N\
なづけおや	n a z u k e o j a
さばひい	s a b a C i:
かいぺーじ	k a i p e: d_z\ i
いれぢえ	i r` e d_z\ i e
しんるーる	s\ i n r` u: r` u
はだあい	h a d a: i
まあじゃん	m a: d_z\ a N\
いろおんど	i r` o: n d o
みやこおち	m i j a k o: t_s\ i
きんぎょばち	k i N g_j o b a t_s\ i
ゆうりゃく	j u: r`_j a a k u
いっ	i ?
よそおい	j o s o: i
ぱーりご	p a: r` i g o
きわめふだ	k i w a m e p\ u d a
かわあそび	k a w a: s o b i
かえしぬい	k a e s\ i n u i
えらあな	e r` a: n a
にしいえ	n i s\ i: e
いんさつひ	i i~ s a t_s u C i
しょだいみょう	s\ o d a i m_j o u
とおみづか	t o: m i z u k a
めーとるは	m e: t o r` u h a
ひいては	C i: t e h a
てっつい	t e t t_s u i
むびゅう	m u b_j u u
にほんあし	n i h o u~ a s\ i
せっぷう	s e p p u:
おおどおり	o: d o: r` i
ゆでえび	j u d e: b i
はーとがた	h a: t o g a t a
はやあし	h a j a: s\ i
いちにょ	i t_s\ i n_j o
ちいきべつ	t_s\ i: k i b e t_s u
ぜぜひひ	z e z e C i C i
うろおぼえ	u r` o: b o e
りーすりょう	r` i: s u r`_j a o u
ほおひげ	h o: C i g e
ほしいい	h o s\ i: i
うえわらわ	u e w a r` a w a
がっ	g a ?
たぶーし	t a b u: s\ i
ばあや	b a: j a
はんにゃ	h a n n_j a
だんおつ	d a u~ o t_s u
くうあつ	k u: a t_s u
わぎゅう	w a g_j u u
りゃっきほう	r`_j a a k k i h o u
びゃくじゅつ	b_j a k u d_z\ u t_s u
えぼしおや	e b o s\ i o j a
げんみょう	g e m m_j o u
にしいわい	n i s\ i: w a i
やにょうしょう	j a n_j o u s\ o u
ほっ	h o ?
ごみゃく	g o m_j a k u
おじいちゃん	o d_z\ i: t_s\ a N\
みはっぴょう	m i h a h p_j o u
だんぼーる	d a u~ b o: r` u
すきーぐつ	s u k i: g u t_s u
ごびゅう	g o b_j u u
えーめん	e: m e N\
おおふな	o: p\ u n a
とげうお	t o g e u o
せいぎょりょう	s e i g_j o r`_j a o u
ふうにゅう	p\ u: n_j u u
くいいじ	k u i: d_z\ i
すうおく	s u: o k u
わかふうふ	w a k a p\ u: p\ u
いんう	i i~ u
ごあいきょう	g o a i k_j o u
うみのおや	u m i n o: j a
いんおう	i i~ o u
ぜえた	z e: t a
じきてーぷ	d_z\ i k i t e: p u
くだりげぎょ	k u d a r` i g e g_j o
でんわきょく	d e u~ w a k_j o k u
きたおおじ	k i t a o: d_z\ i
ぢょうし	d_z\ o u s\ i
しゃいんわり	s\ a i i~ w a r` i
みいでら	m i: d e r` a
じゅんぎゃく	d_z\ u N g_j a k u
かいいぬ	k a i: n u
めしぢゃわん	m e s\ i d_z\ a w a N\
せんぷうき	s e u~ p u: k i
だいふぁん	d a i p\ a N\
こーどふ	k o: d o p\ u
いいぶん	i: b u N\
さっかーぶ	s a k k a: b u
みゃくりゅう	m_j a k u r`_j a u u
よどおし	j o d o: s\ i
ぜがひでも	z e g a C i d e m o
えどさんざ	e d o s a u~ z a
しんちーむ	s\ i n t_s\ i: m u
がいりゃくず	g a i r`_j a a k u z u
とよおか	t o j o: k a
そううつ	s o u: t_s u
せんゆうや	s e u~ j u: j a
しゅーまい	s\ u: m a i
じぺーじ	d_z\ i p e: d_z\ i
へえ	h e:
かんつうろ	k a n t_s u: r` o
しをさめ	s\ i o s a m e
ぐうえん	g u: e N\
じゅしんきょひ	d_z\ u s\ i N k_j o C i
にょうはち	n_j o u h a t_s\ i
ひゃくぶんひ	C a k u b u u~ C i
じゆうぐん	d_z\ i j u: g u N\
らんでぃ	r` a n d i
ただあき	t a d a: k i
ていいきぶ	t e i: k i b u
しいんじ	s\ i: i~ d_z\ i
くうてがた	k u: t e g a t a
ほおげた	h o: g e t a
だっぷん	d a p p u N\
けっぴょう	k e h p_j o u
きじいぜん	k i d_z\ i: z e N\
ぼうふうう	b o u p\ u: u
ほんちゅー	h o n t_s\ u:
けっさんび	k e s s a u~ b i
まんげきょう	m a N g e k_j o u
きーきょく	k i: k_j o k u
びゃくや	b_j a k u j a
ものいい	m o n o i:
すうねんご	s u: n e N g o
おんりえど	o n r` i e d o
いわでやま	i w a d e j a m a
ひざあて	C i z a: t e
かっちゅうぎょ	k a t t_s\ u u g_j o
だいいっし	d a i: s\ s\ i
ものおもい	m o n o: m o i
ろうにゃく	r` o u n_j a k u
れんすうじ	r` e u~ s u: d_z\ i
けんいんしゃ	k e u~ i i~ s\ a
とっきょきょく	t o k k_j o k_j o k u
むがあい	m u g a: i
かみけーす	k a m i k e: s u
しゅううん	s\ u u: N\
つうわりょう	t_s u: w a r`_j a o u
あみぎょぎょう	a m i g_j o g_j o u
ぽーとかん	p o: t o k a N\
ゆいいつ	j u i: t_s u
かさあげ	k a s a: g e
ゆうずう	j u: z u:
ああ	a:
ぴーは	p i: h a
はやあるき	h a j a: r` u k i
まるぽちゃ	m a r` u p o t_s\ a
しらあわ	s\ i r` a: w a
かれーどん	k a r` e: d o N\
おおはらえ	o: h a r` a e
びいんか	b i: N k a
いんようふ	i i~ j o u p\ u
ゆうきょうひ	j u: k_j o u C i
かあつ	k a: t_s u
しいんぶ	s\ i: i~ b u
じいや	d_z\ i: j a
ぜんぎいん	z e N g i: N\
きたあだち	k i t a: d a t_s\ i
かっくうひ	k a k k u: C i
もじどおり	m o d_z\ i d o: r` i
そえぢ	s o e d_z\ i
るーまにあ	r` u: m a n i a
ろんほー	r` o u~ h o:
とおぜめ	t o: z e m e
たんづつ	t a n z u t_s u
じゆうぎょう	d_z\ i j u: g_j o u
かれーや	k a r` e: j a
いんぴ	i i~ p i
あかあお	a k a: o
おおうえ	o: u e
いいおか	i: o k a
じいぱん	d_z\ i: p a N\
おおあえ	o: a e
こおんな	k o: n n a
おりーぶゆ	o r` i: b u j u
すーぷざら	s u: p u z a r` a
とおわ	t o: w a
かおぢゅう	k a o d_z\ u u
まれーご	m a r` e: g o
おおぽか	o: p o k a
きいさんち	k i: s a n t_s\ i
うおいちば	u o i t_s\ i b a
ごまあん	g o m a: N\
かんりゃくか	k a n r`_j a a k u k a
せんぴょう	s e u~ p_j o u
にいい	n i: i
きょにゅう	k_j o n_j u u
おおえやま	o: e j a m a
こくごおん	k o k u g o: N\
なっ	n a ?
ちゃーめん	t_s\ a: m e N\
おおおじ	o: o d_z\ i
いんそつ	i i~ s o t_s u
まにゅあるか	m a n_j u a r` u k a
かんたんふ	k a n t a u~ p\ u
そーすに	s o: s u n i
めじろおし	m e d_z\ i r` o: s\ i
しんおんか	s\ i u~ o N k a
だいせーる	d a i s e: r` u
すけべえ	s u k e b e:
だいひゃっか	d a i C a k k a
こわいい	k o w a i:
ねずみいろ	n e z u m i: r` o
じゅんきょほう	d_z\ u N k_j o h o u
けんぎゅう	k e N g_j u u
とっぷう	t o p p u:
きいたふう	k i: t a p\ u:
ねっときょく	n e t t o k_j o k u
しんくうぼ	s\ i N k u: b o
しょううちゅう	s\ o u: t_s\ u u
かーぼんし	k a: b o u~ s\ i
でまる	d e m a r` u
おさなさ	o s a n a s a
たんじく	t a u~ d_z\ i k u
せっしょく	s e s\ s\ o k u
ごしそく	g o s\ i s o k u
にねんめ	n i n e m m e
へいばい	h e i b a i
つくばね	t_s u k u b a n e
おうそう	o u s o u
やさか	j a s a k a
しんみち	s\ i m m i t_s\ i
かねまち	k a n e m a t_s\ i
からけん	k a r` a k e N\
てらお	t e r` a o
すいせん	s u i s e N\
なんにん	n a n n i N\
めっき	m e k k i
こがたな	k o g a t a n a
たきもの	t a k i m o n o
ならさき	n a r` a s a k i
あえ	a e
すんち	s u n t_s\ i
のぶなが	n o b u n a g a
きじゅ	k i d_z\ u
まの	m a n o
どうくん	d o u k u N\
じょうまい	d_z\ o u m a i
みきにゅう	m i k i n_j u u
そくせき	s o k u s e k i
ねんした	n e u~ s\ i t a
あんじゅう	a u~ d_z\ u u
てつか	t e t_s u k a
にってん	n i t t e N\
たかぎし	t a k a g i s\ i
くちだし	k u t_s\ i d a s\ i
なめこ	n a m e k o
りごう	r` i g o u
どうたい	d o u t a i
ゆみば	j u m i b a
くるびょう	k u r` u b_j o u
こうりゃく	k o u r`_j a a k u
ていらく	t e i r` a k u
まきがい	m a k i g a i
とくほう	t o k u h o u
ほさやく	h o s a j a k u
つじおか	t_s u d_z\ i o k a
かどてき	k a d o t e k i
しぶき	s\ i b u k i
えりこ	e r` i k o
しゅっけ	s\ u k k e
けいがん	k e i g a N\
しんにん	s\ i n n i N\
ごみすて	g o m i s u t e
だいりょう	d a i r`_j a o u
やば	j a b a
わる	w a r` u
しまばら	s\ i m a b a r` a
かたおや	k a t a o j a
りゃくごう	r`_j a a k u g o u
けいじか	k e i d_z\ i k a
うざき	u z a k i
たんぶ	t a u~ b u
ふうはつ	p\ u: h a t_s u
あんくん	a N k u N\
めんぼく	m e u~ b o k u
のうじょう	n o u d_z\ o u
むじな	m u d_z\ i n a
おびれ	o b i r` e
えんしょう	e u~ s\ o u
りんしゃ	r` i u~ s\ a
あんぎょう	a N g_j o u
ねばねば	n e b a n e b a
いかりゃく	i k a r`_j a a k u
つみごえ	t_s u m i g o e
ひらね	C i r` a n e
おしらせ	o s\ i r` a s e
まえかけ	m a e k a k e
ふるでら	p\ u r` u d e r` a
みまつ	m i m a t_s u
やくたく	j a k u t a k u
ひいき	C i: k i
ふかん	p\ u k a N\
こうく	k o u k u
すいほ	s u i h o
とみこ	t o m i k o
もくがす	m o k u g a s u
みやたに	m i j a t a n i
おしくも	o s\ i k u m o
かどがわ	k a d o g a w a
とじこみ	t o d_z\ i k o m i
さんろく	s a n r` o k u
しめて	s\ i m e t e
あすなろ	a s u n a r` o
かめお	k a m e o
そせい	s o s e i
ごとうしょ	g o t o u s\ o
ほごちょう	h o g o t_s\ o u
たぐん	t a g u N\
はんるい	h a n r` u i
てつや	t e t_s u j a
かんれき	k a n r` e k i
どうかく	d o u k a k u
きぎょう	k i g_j o u
ごうへき	g o u h e k i
きゅうべえ	k_j u u b e:
かつれん	k a t_s u r` e N\
ねじたく	n e d_z\ i t a k u
びくしょう	b i k u s\ o u
にしき	n i s\ i k i
せんまい	s e m m a i
ひじうち	C i d_z\ i u t_s\ i
りくでん	r` i k u d e N\
じゅんけん	d_z\ u N k e N\
ぺーじ	p e: d_z\ i
あかちゃ	a k a t_s\ a
けんしん	k e u~ s\ i N\
ふほじ	p\ u h o d_z\ i
がいかひ	g a i k a C i
たまど	t a m a d o
きゅうじん	k_j u u d_z\ i N\
まつかわ	m a t_s u k a w a
ざくら	z a k u r` a
さいじょう	s a i d_z\ o u
ちくいち	t_s\ i k u i t_s\ i
まるやま	m a r` u j a m a
ざこつ	z a k o t_s u
げんちょしゃ	g e n t_s\ o s\ a
きぶ	k i b u
さかもと	s a k a m o t o
おいだき	o i d a k i
ざつぜん	z a t_s u z e N\
びょうたい	b_j o u t a i
とりづか	t o r` i z u k a
みずばち	m i z u b a t_s\ i
ほんたく	h o n t a k u
たいめん	t a i m e N\
がらすど	g a r` a s u d o
しつらえ	s\ i t_s u r` a e
なまうお	n a m a u o
にしじま	n i s\ i d_z\ i m a
くじん	k u d_z\ i N\
きいけ	k i: k e
まけぐみ	m a k e g u m i
めすかぶ	m e s u k a b u
ひおき	C i o k i
ちょうかん	t_s\ o u k a N\
ほうしょ	h o u s\ o
こわれ	k o w a r` e
でんぱち	d e u~ p a t_s\ i
はんすい	h a u~ s u i
いたこ	i t a k o
かわごし	k a w a g o s\ i
こせん	k o s e N\
たまさか	t a m a s a k a
しじゅつ	s\ i d_z\ u t_s u
まちだ	m a t_s\ i d a
はやじに	h a j a d_z\ i n i
かぬき	k a n u k i
りそうか	r` i s o u k a
めかけ	m e k a k e
じゃくはい	d_z\ a k u h a i
めつ	m e t_s u
へんでん	h e n d e N\
ひぞっこ	C i z o k k o
みむろ	m i m u r` o
はくろう	h a k u r` o u
そうそ	s o u s o
ふだどめ	p\ u d a d o m e
とりくみ	t o r` i k u m i
がってつ	g a t t e t_s u
りょかくき	r`_j a o k a k u k i
あんきも	a N k i m o
ほうだ	h o u d a
ぶんぶ	b u u~ b u
ようほ	j o u h o
しとど	s\ i t o d o
よりちか	j o r` i t_s\ i k a
じゅねーぶ	d_z\ u n e: b u
まっとう	m a t t o u
くでん	k u d e N\
ざいてい	z a i t e i
ぜんれつ	z e n r` e t_s u
ひしだ	C i s\ i d a
ひろなか	C i r` o n a k a
ちたん	t_s\ i t a N\
ちゃくめろ	t_s\ a k u m e r` o
だくしょく	d a k u s\ o k u
としき	t o s\ i k i
そんしゃ	s o u~ s\ a
はばびろ	h a b a b i r` o
せいぜん	s e i z e N\
しゅうちゅう	s\ u u t_s\ u u
いしかべ	i s\ i k a b e
しょうぎょ	s\ o u g_j o
かわぎり	k a w a g i r` i
みところ	m i t o k o r` o
まなじょ	m a n a d_z\ o
きずあと	k i z u a t o
きにんご	k i n i N g o
たしょくか	t a s\ o k u k a
わきばら	w a k i b a r` a
つうほう	t_s u: h o u
さりとて	s a r` i t o t e
かなしき	k a n a s\ i k i
どくせん	d o k u s e N\
やくれき	j a k u r` e k i
させん	s a s e N\
めあかし	m e a k a s\ i
ぼうしゅ	b o u s\ u
ぜんりつ	z e n r` i t_s u
けい	k e i
じゅろう	d_z\ u r` o u
せおい	s e o i
けつりゅう	k e t_s u r`_j a u u
たつきち	t a t_s u k i t_s\ i
ゆきはだ	j u k i h a d a
らいどう	r` a i d o u
こくえ	k o k u e
ちんこん	t_s\ i N k o N\
あくへき	a k u h e k i
ときつ	t o k i t_s u
たけひこ	t a k e C i k o
せらにし	s e r` a n i s\ i
ちんばん	t_s\ i u~ b a N\
ちゅうは	t_s\ u u h a
はたばこ	h a t a b a k o
じょうたん	d_z\ o u t a N\
くちまえ	k u t_s\ i m a e
しるけ	s\ i r` u k e
えさば	e s a b a
しおりど	s\ i o r` i d o
こいき	k o i k i
さくき	s a k u k i
ちゃっかん	t_s\ a k k a N\
よねもり	j o n e m o r` i
こっち	k o t t_s\ i
おくぬき	o k u n u k i
ねくずれ	n e k u z u r` e
とうじつ	t o u d_z\ i t_s u
おそね	o s o n e
くりあん	k u r` i a N\
りがい	r` i g a i
ありや	a r` i j a
はくひょう	h a k u C o u
ごったに	g o t t a n i
ひでとも	C i d e t o m o
さんきゅう	s a N k_j u u
ちんきゃく	t_s\ i N k_j a k u
ていぼく	t e i b o k u
ほうぶん	h o u b u N\
こがお	k o g a o
みる	m i r` u
ちゃのゆ	t_s\ a n o j u
いって	i t t e
しんぞく	s\ i u~ z o k u
みずな	m i z u n a
ちくしの	t_s\ i k u s\ i n o
しちや	s\ i t_s\ i j a
こぼけ	k o b o k e
だいもつ	d a i m o t_s u
じゅうまい	d_z\ u u m a i
へきじゃ	h e k i d_z\ a
ろくにん	r` o k u n i N\
しょくぱん	s\ o k u p a N\
かぶそく	k a b u s o k u
おおまち	o: m a t_s\ i
しょきかじ	s\ o k i k a d_z\ i
まつむろ	m a t_s u m u r` o
こしがや	k o s\ i g a j a
よにげや	j o n i g e j a
れてん	r` e t e N\
みむ	m i m u
くろうど	k u r` o u d o
じあまり	d_z\ i a m a r` i
くらまち	k u r` a m a t_s\ i
めんてい	m e n t e i
しょくおや	s\ o k u o j a
がっき	g a k k i
がつお	g a t_s u o
そくそく	s o k u s o k u
はそん	h a s o N\
ねごや	n e g o j a
よくどう	j o k u d o u
せきだい	s e k i d a i
しげひこ	s\ i g e C i k o
さいほう	s a i h o u
えいしょう	e i s\ o u
ちょうじゆ	t_s\ o u d_z\ i j u
ばちゅう	b a t_s\ u u
ごんげ	g o N g e
すぽこん	s u p o k o N\
たけよし	t a k e j o s\ i
しりとり	s\ i r` i t o r` i
てっきゅう	t e k k_j u u
けむ	k e m u
とど	t o d o
にちじ	n i t_s\ i d_z\ i
もうき	m o u k i
もうまい	m o u m a i
そうみ	s o u m i
はもの	h a m o n o
はっかい	h a k k a i
はちろ	h a t_s\ i r` o
きんじさ	k i u~ d_z\ i s a
ちちこ	t_s\ i t_s\ i k o
しゅうみ	s\ u u m i
なみ	n a m i
いんみょう	i m m_j o u
ぎゅうほ	g_j u u h o
じしゅけん	d_z\ i s\ u k e N\
こしみの	k o s\ i m i n o
やすざか	j a s u z a k a
かいぎしょ	k a i g i s\ o
もえぎ	m o e g i
よとく	j o t o k u
すいい	s u i:
けいべん	k e i b e N\
あへん	a h e N\
にんのう	n i n n o u
ぺんじく	p e u~ d_z\ i k u
ぎょひ	g_j o C i
げにん	g e n i N\
けいむしょ	k e i m u s\ o
ないじ	n a i d_z\ i
できばえ	d e k i b a e
あかご	a k a g o
がわり	g a w a r` i
もちづき	m o t_s\ i z u k i
じねん	d_z\ i n e N\
ちょうぐう	t_s\ o u g u:
たてわき	t a t e w a k i
ぞくがく	z o k u g a k u
ぎたいご	g i t a i g o
さんにん	s a n n i N\
まちが	m a t_s\ i g a
くろめ	k u r` o m e
ひがし	C i g a s\ i
いみょう	i m_j o u
かさたて	k a s a t a t e
うぬ	u n u
にしご	n i s\ i g o
ぶな	b u n a
おちかた	o t_s\ i k a t a
ゆうふん	j u: p\ u N\
じゅうじん	d_z\ u u d_z\ i N\
えてき	e t e k i
けいりく	k e i r` i k u
もこ	m o k o
ちょうさい	t_s\ o u s a i
きくいも	k i k u i m o
ふつうご	p\ u t_s u: g o
あらため	a r` a t a m e
じゅんて	d_z\ u n t e
なまはげ	n a m a h a g e
しずけさ	s\ i z u k e s a
おおせ	o: s e
かせきか	k a s e k i k a
とよき	t o j o k i
つじうら	t_s u d_z\ i u r` a
せんぐん	s e N g u N\
あくよう	a k u j o u
あみの	a m i n o
のほう	n o h o u
こうふか	k o u p\ u k a
ちょうぎょ	t_s\ o u g_j o
ゆきじ	j u k i d_z\ i
たいべつ	t a i b e t_s u
もやし	m o j a s\ i
つちた	t_s u t_s\ i t a
がけした	g a k e s\ i t a
やくしま	j a k u s\ i m a
やまごや	j a m a g o j a
しょうけん	s\ o u k e N\
わしか	w a s\ i k a
きゅうだい	k_j u u d a i
せんせい	s e u~ s e i
りくじ	r` i k u d_z\ i
わるいき	w a r` u i k i
そうきん	s o u k i N\
むきむき	m u k i m u k i
ぞうばい	z o u b a i
えみし	e m i s\ i
しれつ	s\ i r` e t_s u
たまち	t a m a t_s\ i
ちょくがん	t_s\ o k u g a N\
ばそり	b a s o r` i
かたほう	k a t a h o u
かいふく	k a i p\ u k u
こまくさ	k o m a k u s a
かきお	k a k i o
ゆおも	j u o m o
ひきあて	C i k i a t e
だんふみ	d a u~ p\ u m i
とりいれ	t o r` i: r` e
ちゃみ	t_s\ a m i
なんくん	n a N k u N\
かそくき	k a s o k u k i
はちもの	h a t_s\ i m o n o
にちじょう	n i t_s\ i d_z\ o u
いきょ	i k_j o
ほっせき	h o s s e k i
あくえき	a k u e k i
たけふじ	t a k e p\ u d_z\ i
いちくら	i t_s\ i k u r` a
ひろみち	C i r` o m i t_s\ i
にがゆ	n i g a j u
かいぎょく	k a i g_j o k u
めちゃくちゃ	m e t_s\ a k u t_s\ a
れっぷく	r` e p p u k u
へいゆう	h e i j u:
りきどう	r` i k i d o u
えきゆう	e k i j u:
りょうか	r`_j a o u k a
はくぐう	h a k u g u:
おうぶん	o u b u N\
りんぴ	r` i u~ p i
いしゅうち	i s\ u u t_s\ i
にっかつ	n i k k a t_s u
たなばた	t a n a b a t a
ねむけ	n e m u k e
ちょうよう	t_s\ o u j o u
けいぐ	k e i g u
へんさち	h e u~ s a t_s\ i
ひゃくしょう	C a k u s\ o u
いはら	i h a r` a
だいかえ	d a i k a e
ぼうだ	b o u d a
りゅうせつ	r`_j a u u s e t_s u
たかば	t a k a b a
たなはし	t a n a h a s\ i
とす	t o s u
くめなん	k u m e n a N\
こんらい	k o n r` a i
はやちね	h a j a t_s\ i n e
なかつぎ	n a k a t_s u g i
ちいるい	t_s\ i: r` u i
ながくて	n a g a k u t e
にらさき	n i r` a s a k i
わごん	w a g o N\
だんしぶ	d a u~ s\ i b u
ふしょうか	p\ u s\ o u k a
びほう	b i h o u
かきもち	k a k i m o t_s\ i
ねむり	n e m u r` i
ひろうど	C i r` o u d o
ごうた	g o u t a
いたばね	i t a b a n e
やぶいり	j a b u i r` i
きょむしゅぎ	k_j o m u s\ u g i
ふちゅう	p\ u t_s\ u u
かくがい	k a k u g a i
ゆうべつ	j u: b e t_s u
ひつあつ	C i t_s u a t_s u
こくてん	k o k u t e N\
なえぼ	n a e b o
かなう	k a n a u
よこげり	j o k o g e r` i
えほん	e h o N\
じじつ	d_z\ i d_z\ i t_s u
そうじん	s o u d_z\ i N\
しめがね	s\ i m e g a n e
こべ	k o b e
きたの	k i t a n o
よぎしゃ	j o g i s\ a
すいす	s u i s u
くみはん	k u m i h a N\
うつりつ	u t_s u r` i t_s u
やしゃ	j a s\ a
にとうめ	n i t o u m e
ふそびょう	p\ u s o b_j o u
くもま	k u m o m a
とつ	t o t_s u
かまやり	k a m a j a r` i
どうほう	d o u h o u
はいゆう	h a i j u:
どくぶつ	d o k u b u t_s u
さじゅう	s a d_z\ u u
はいきょう	h a i k_j o u
ろじうら	r` o d_z\ i u r` a
ぬのきれ	n u n o k i r` e
ざいしょく	z a i s\ o k u
きすみ	k i s u m i
ごたま	g o t a m a
ざせつしゃ	z a s e t_s u s\ a
ほうさく	h o u s a k u
がくい	g a k u i
ぼんべい	b o u~ b e i
ようくぎ	j o u k u g i
うえじま	u e d_z\ i m a
おゆわり	o j u w a r` i
しょしだい	s\ o s\ i d a i
こいほう	k o i h o u
たつた	t a t_s u t a
さんきち	s a N k i t_s\ i
やじるし	j a d_z\ i r` u s\ i
はこだい	h a k o d a i
ゆびあな	j u b i a n a
れいきゅう	r` e i k_j u u
ががく	g a g a k u
あっさつ	a s s a t_s u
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
かんじぶん	k a u~ d_z\ i b u N\
たいゆーろ	t a i j u: r` o
うんけい	u N k e i
きぼし	k i b o s\ i
ぜんわだい	z e u~ w a d a i
あらいど	a r` a i d o
おかふじ	o k a p\ u d_z\ i
なんみんく	n a m m i N k u
かいせつず	k a i s e t_s u z u
つかしま	t_s u k a s\ i m a
さすだ	s a s u d a
はいきあつ	h a i k i a t_s u
ぜつめん	z e t_s u m e N\
あくじ	a k u d_z\ i
くぼやま	k u b o j a m a
いりじうむ	i r` i d_z\ i u m u
はっこうしゃ	h a k k o u s\ a
のせがわ	n o s e g a w a
みかげつ	m i k a g e t_s u
どくしゃ	d o k u s\ a
のぐそ	n o g u s o
てんしょう	t e u~ s\ o u
びょうぼ	b_j o u b o
ぎこう	g i k o u
あからしま	a k a r` a s\ i m a
もりべ	m o r` i b e
おびどめ	o b i d o m e
ぎゃくりよう	g_j a k u r` i j o u
はるしぐれ	h a r` u s\ i g u r` e
ときぐし	t o k i g u s\ i
しょくしゅ	s\ o k u s\ u
ふくいし	p\ u k u i s\ i
つかいすて	t_s u k a i s u t e
したやしき	s\ i t a j a s\ i k i
てらがいと	t e r` a g a i t o
じょうぼう	d_z\ o u b o u
しぜんこう	s\ i z e N k o u
ていとん	t e i t o N\
おもむき	o m o m u k i
しもねた	s\ i m o n e t a
なつかぜ	n a t_s u k a z e
じょうしょく	d_z\ o u s\ o k u
きよくら	k i j o k u r` a
くじらおか	k u d_z\ i r` a o k a
みきもと	m i k i m o t o
くになり	k u n i n a r` i
ながつき	n a g a t_s u k i
そばがら	s o b a g a r` a
はんしゃしき	h a u~ s\ a s\ i k i
わだいこ	w a d a i k o
たがろぐご	t a g a r` o g u g o
ひしょじょ	C i s\ o d_z\ o
くりのべ	k u r` i n o b e
ふゆうぶつ	p\ u j u: b u t_s u
ごうちん	g o u t_s\ i N\
おすまい	o s u m a i
はんむら	h a m m u r` a
おさら	o s a r` a
むねうち	m u n e u t_s\ i
かきあて	k a k i a t e
とうかく	t o u k a k u
どけん	d o k e N\
さんこ	s a N k o
どようばん	d o j o u b a N\
はくじゅ	h a k u d_z\ u
しきじたい	s\ i k i d_z\ i t a i
くうひ	k u: C i
ぺるしゃわん	p e r` u s\ a w a N\
ちゅうろう	t_s\ u u r` o u
りょくがん	r`_j a o k u g a N\
ねおじむ	n e o d_z\ i m u
だいうん	d a i u N\
ごぶごぶ	g o b u g o b u
くずもの	k u z u m o n o
はまむら	h a m a m u r` a
がわ	g a w a
ごへい	g o h e i
けいそく	k e i s o k u
かんらん	k a n r` a N\
たつの	t a t_s u n o
がんこもの	g a N k o m o n o
とねり	t o n e r` i
じさくきじ	d_z\ i s a k u k i d_z\ i
さいせいし	s a i s e i s\ i
でんきりょく	d e N k i r`_j a o k u
こしだか	k o s\ i d a k a
こしのもの	k o s\ i n o m o n o
くかんちょう	k u k a n t_s\ o u
さがた	s a g a t a
こんちょう	k o n t_s\ o u
えづら	e z u r` a
しゃかいほう	s\ a k a i h o u
わきや	w a k i j a
きりかみ	k i r` i k a m i
はげ	h a g e
ばたち	b a t a t_s\ i
びにるじゅし	b i n i r` u d_z\ u s\ i
あまえんぼ	a m a e u~ b o
うらかみ	u r` a k a m i
ふたんきん	p\ u t a N k i N\
みちすじ	m i t_s\ i s u d_z\ i
ひきづな	C i k i z u n a
くろうんも	k u r` o u m m o
ばいどく	b a i d o k u
かねまつ	k a n e m a t_s u
いわさわ	i w a s a w a
かいたくし	k a i t a k u s\ i
つけまつげ	t_s u k e m a t_s u g e
かざり	k a z a r` i
じょさい	d_z\ o s a i
ぞうふくど	z o u p\ u k u d o
おてすう	o t e s u:
ちえんせん	t_s\ i e u~ s e N\
くぎどめ	k u g i d o m e
しゅくがかい	s\ u k u g a k a i
みえい	m i e i
たいそ	t a i s o
としんち	t o s\ i n t_s\ i
ももじり	m o m o d_z\ i r` i
きないはく	k i n a i h a k u
かいえだ	k a i e d a
くもりどめ	k u m o r` i d o m e
おにむすめ	o n i m u s u m e
どくがい	d o k u g a i
たいぜい	t a i z e i
ちきゅうぎ	t_s\ i k_j u u g i
じょうちょうか	d_z\ o u t_s\ o u k a
ごんご	g o N g o
てらしま	t e r` a s\ i m a
まあい	m a: i
ももかわ	m o m o k a w a
うたつ	u t a t_s u
とおめ	t o: m e
しゅっしゃまえ	s\ u s\ s\ a m a e
ふじひこ	p\ u d_z\ i C i k o
さんちゅう	s a n t_s\ u u
ありみ	a r` i m i
たかす	t a k a s u
のりひろ	n o r` i C i r` o
はちみり	h a t_s\ i m i r` i
むくいぬ	m u k u i n u
うすよう	u s u j o u
くわえ	k u w a e
かんようく	k a u~ j o u k u
かれいけん	k a r` e i k e N\
やくすぎ	j a k u s u g i
だいがえち	d a i g a e t_s\ i
りつりつ	r` i t_s u r` i t_s u
こひょう	k o C o u
いそざお	i s o z a o
しかつてき	s\ i k a t_s u t e k i
うちぶた	u t_s\ i b u t a
げんむ	g e m m u
ほんけ	h o N k e
どけんや	d o k e u~ j a
ようそわ	j o u s o w a
てんきょさき	t e N k_j o s a k i
こいぬ	k o i n u
にしょく	n i s\ o k u
たいぶん	t a i b u N\
みょうけい	m_j o u k e i
だんち	d a n t_s\ i
じょはきゅう	d_z\ o h a k_j u u
ねんあき	n e u~ a k i
このごろ	k o n o g o r` o
ちょうじゃ	t_s\ o u d_z\ a
じゅんきゅう	d_z\ u N k_j u u
ふくたろう	p\ u k u t a r` o u
こんにち	k o n n i t_s\ i
くちだっしゃ	k u t_s\ i d a s\ s\ a
かいはつじ	k a i h a t_s u d_z\ i
ふのうはん	p\ u n o u h a N\
つねはる	t_s u n e h a r` u
いべ	i b e
しゅうかくき	s\ u u k a k u k i
なおや	n a o j a
さいせいび	s a i s e i b i
りょじゅん	r`_j a o d_z\ u N\
すえき	s u e k i
えんかきん	e N k a k i N\
