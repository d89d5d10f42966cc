X = select(2, string.gsub(string.rep("a", 50000), string.rep("a?", 25) .. "b", ""))
for w in string.gmatch(string.rep("ab", 40000), string.rep("a-b-", 12) .. "c") do end
