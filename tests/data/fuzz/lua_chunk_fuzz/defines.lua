NDefines = { NGame = { START_DATE = "1936.1.1.12", SPEED = 3, RATES = { 0.5, 1, 2 } } }
X = NDefines.NGame.SPEED * 7
NAME = string.format("%s-%d", "game", X)
local words = {}
for k, v in string.gmatch("a=1, b=2", "(%w+)=(%w+)") do words[#words + 1] = k .. v end
NAME = NAME .. table.concat(words, ",") .. string.gsub("x.y", "%.", "_")
