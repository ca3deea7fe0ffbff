// Moving rows between two list views, as the operator moves door groups in
// and out of a master door group.
//
// A row travels with its key and text only: a new row with the same key and
// text is added to the destination and the old one removed. Both procedures
// handle their own errors ("MPublic:MoveItems", "MPublic:MoveAllItems",
// reported with the edited master door group's ID); rows moved before an
// error stay moved.
//
// Used on the user-interface thread only.
#pragma once

#include "platform/controls/ListView.h"

namespace mdg {

// Moves the selected rows of source to the end of destination (to their
// sorted place while destination is Sorted), last selected row first, then
// leaves source without a current row. Without a current row in source
// nothing moves and source gets the focus.
void MoveItems(controls::ListView& source, controls::ListView& destination);

// Moves every row of source to destination and leaves destination sorted
// (Sorted on, by its SortKey and SortOrder).
void MoveAllItems(controls::ListView& source, controls::ListView& destination);

}  // namespace mdg
