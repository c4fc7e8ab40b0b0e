var x = 0x1F;
/* comment */ x = (x - 1) / 2;
++x; x--; x = x != 1 ? null : undefined;
play(); nextFrame(); prevFrame();
