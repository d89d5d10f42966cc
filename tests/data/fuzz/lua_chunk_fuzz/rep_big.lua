local t = {}
while true do t[#t + 1] = string.rep("x", 4e6) end
