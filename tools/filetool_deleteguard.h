#pragma once
// The check every delete or emptying of a folder passes first: the path is
// canonicalised, and the root, a mount point, the home folder, the user's standard
// folders (and every folder that holds one of them) are refused, as is a folder
// outside the tree the caller owns.
#include <QString>

namespace deleteguard {

// True when `folder` may be deleted or emptied. `ownedTree`, when not empty, is the
// folder tree the operation owns; `folder` must be it or lie inside it. A symbolic
// link is judged by where it stands, not where it points; `emptying` refuses a link,
// since emptying it would reach into its target.
bool MayDeleteOrEmpty(const QString& folder, const QString& ownedTree, bool emptying);

} // namespace deleteguard
