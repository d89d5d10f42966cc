setmetatable(_G, { __index = function(t, k)
  local function grow() for i = 1, 50 do coroutine.resume(coroutine.create(grow)) end end
  grow()
end })
