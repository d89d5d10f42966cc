pcall(collectgarbage, "setpause", 0)
pcall(collectgarbage, "setstepmul", 1e9)
pcall(collectgarbage, "generational")
local t = {}
for i = 1, 1e7 do t[i % 1000] = {} end
