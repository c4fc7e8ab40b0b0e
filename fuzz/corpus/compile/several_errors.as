var a = ;
x = 1 # 2;
break;
switch (a) { case 1: continue; }
for (o.k in o) {}
try { f(); }
x = "\xZZ";
gettimer();
x = getProperty(a, _nothing);
