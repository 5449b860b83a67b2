// A file's extended attributes given to another file: the ACL (kept as
// system.posix_acl_access), user.* and security.* attributes alike.
#pragma once

namespace host {

// Makes `to`'s attributes those of `from`: each of `from`'s set on `to`,
// each `to` has beyond them (an ACL inherited from its directory) removed.
// False with errno when one cannot be; `failed` is then its name. A file
// system without attributes has none to give.
bool copyExtendedAttributes(int from, int to, const char*& failed);

} // namespace host
