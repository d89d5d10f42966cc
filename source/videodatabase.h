#pragma once
// CVideoDatabase: every video item of the game (videoitem.h), a game item
// database (gameitemdatabase.h) reached through CVideoDatabase::GetInstance.
//
//   CVideoDatabase& Videos = ...;          // made once by the start-up
//   Videos.Load("common/videos");
//   for (const CVideoItem& Item : Videos.GetItems()) ...
//
// Load reads every file of the folder itself (no subfolders), in the order
// the virtual file system lists them. Each top-level statement of a file is
// one item: its key is the item's name and its block the item's members, so
// two blocks of the same name are two items, both kept in file order. A
// top-level value that is no block is the reader error "Expected opening
// brace" and makes no item. Reader errors are logged with the file and line
// and reading goes on.
//
// The items stand in one array in the order they were read; unlike the other
// databases there is no null item at index 0, as nothing looks items up.
// Clear empties it. The developer console's "reload_video_player" clears
// the database and loads "common/videos" again. The triggers of the items are
// validated by the start-up's validation pass over all script
// (CTriggerDataBase::ValidateAll), like every other trigger.
//
// Main thread only.

#include "gameitemdatabase.h"
#include "videoitem.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

class CReader;

// The folder the game's video definitions are read from.
inline constexpr const char* VIDEO_DEFINITIONS_FOLDER = "common/videos";

class CVideoDatabase : public TGameItemDatabase<CVideoDatabase>
{
public:
  CVideoDatabase();
  ~CVideoDatabase();

  // Destroys every item.
  void Clear();
  // Appends the items of every file of the folder (see above).
  void Load(const CString& sFolder);
  // Appends the items of the statements the reader has left (one file).
  void ReadVideoFile(CReader& Reader);

  const CQorArray<CVideoItem>& GetItems() const { return _Items; }

private:
  CQorArray<CVideoItem> _Items;
};
