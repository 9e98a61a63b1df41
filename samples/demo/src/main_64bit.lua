-- Entry script of the bundled sample game. The client runs it once the script runtime is in
-- place; until then it only shows what the game's start-up looks like.
print("rook demo: started")
