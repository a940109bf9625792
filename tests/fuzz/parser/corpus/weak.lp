:~ a. [2.5:1]
:~ b(X), c(X, W). [W:2]
a v b? 
#maxint = 3.
