#maxint=9.
e0(3,d).
e0(1,l).
e0(7,c).
e0(7,i).
e0(1,e).
e0(6,j).
e0(2,d).
e0(9,g).
e0(8,c).
e0(2,a).
e0(5,j).
e0(0,d).
e0(8,k).
e0(0,g).
e0(0,l).
e0(3,b).
e0(1,i).
e0(2,i).
e0(1,b).
e0(3,f).
e0(0,b).
e0(8,j).
e0(6,i).
e0(5,h).
e0(8,e).
e0(8,b).
e0(6,l).
e0(1,k).
e0(2,f).
e0(8,g).
e0(1,a).
e0(3,l).
e0(1,h).
e0(1,j).
e0(5,i).
e0(0,f).
e0(5,g).
e0(7,b).
e0(3,j).
e0(6,a).
e0(4,a).
e0(4,e).
e0(9,f).
e1(6).
e1(1).
e1(4).
e1(8).
e1(5).
e1(9).
e1(0).
e1(7).
e1(2).
e1(3).
e2(d,7).
e2(h,9).
e2(h,2).
e2(i,7).
e2(i,9).
e2(e,1).
e2(h,4).
e2(b,4).
e2(h,1).
e2(i,2).
e2(c,7).
e2(e,0).
e2(h,3).
e2(l,4).
e2(i,4).
e2(d,5).
e2(h,7).
e2(f,3).
e2(k,4).
e2(c,9).
e2(a,7).
e2(g,9).
e2(l,5).
e2(a,8).
e2(b,7).
e2(h,6).
e2(j,3).
e2(i,8).
e2(l,0).
e2(g,2).
e2(g,3).
e2(a,1).
e2(e,7).
e2(l,2).
e2(g,7).
e2(g,5).
e2(f,6).
e2(j,7).
e2(a,5).
e2(j,4).
e2(d,6).
e2(d,4).
e2(a,3).
e2(d,8).
e2(e,8).
e2(k,5).
e2(a,4).
e2(b,1).
e2(h,8).
e2(j,5).
e3(c,i).
e3(g,j).
e3(c,f).
e3(h,a).
e3(c,h).
e3(k,b).
e3(c,g).
e3(c,l).
e3(h,k).
-e3(j,j).
-e3(g,l).
-e3(b,f).
-e3(b,l).
-e3(l,k).
-e3(a,g).
-e3(f,e).
-e3(a,a).
-e3(k,k).
-e3(l,a).
-e3(h,e).
-e3(h,h).
-e3(j,i).
-e3(d,h).
-e3(d,b).
-e3(g,c).
-e3(h,l).
-e3(i,d).
-e3(c,b).
-e3(l,d).
-e3(i,k).
-e3(j,e).
-e3(l,i).
-e3(i,h).
-e3(k,c).
-e3(f,a).
-e3(a,j).
-e3(c,c).
-e3(b,e).
-e3(c,a).
-e3(g,g).
-e3(k,i).
p0(V2,V1,V1) v p1(V2,V1) :- e2(V0,V1), -e3(V0,V2), not p2(V0,V1), not p2(V0,V1).
p0(V0,V1,V1) v p1(V0,V1) :- e3(V0,V0), p1(V0,V1), e3(V0,V0).
p0(V0,V2,V1) :- e2(V0,V1), e2(V0,V2), not p0(V0,V1,V2).
p1(V3,4) v p0(h,V0,5) :- e0(V0,V1), -e3(V1,V2), -e3(V2,V3), not p3(V0,V0,9).
p2(V1,V0) :- e1(V0), p1(V1,V0), p0(V1,V0,V2), #int(V3).
p2(V1,V0) v p3(V0,V0,6) :- p4(V0,V0), e2(V1,V0), e0(V0,V1), not p6(V0,V1), not e2(V1,V0).
p3(V1,1,V1) v p2(k,V1) :- p3(V0,V1,V1), not e3(g,k), not p1(g,V1).
p3(V0,V0,V0) :- p4(V0,V0), not e1(V0), not p0(i,V0,V0).
p4(V0,3) v p3(9,V0,V0) :- e0(V0,V1), e3(V1,V1), V0 != V0, not p3(V0,V0,V0).
p5(V0) :- e2(V0,V1), p1(V2,V1), V1 > V1.
p5(V2) :- p3(V0,V0,V1), p0(V2,V1,V3), #int(V4), not p2(V2,V0), not e1(V3).
p6(V1,f) :- -e3(V0,V0), p1(V0,V1).
p6(V1,V0) v p7(V0) :- e3(V0,V0), +(6,8,V1), V1 < V1.
p7(g) :- e3(V0,V1), p3(V2,V3,9), p3(V2,V4,V5), V3 != V2.
p7(g) v p6(V0,l) :- p6(V0,f), p4(V0,V0), not p7(c).
p7(i) :- p3(V0,V0,V0), e1(V1), +(V0,V1,V2), not p5(f).
:- p7(V0), -e3(V0,V0).
:- p6(V0,V1), e1(V0).
