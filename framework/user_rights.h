#pragma once
// The user's insert, update and delete rights on the running program, as the list and
// detail window bases read them each time they are shown.

namespace fw {

struct UserRights {
    bool noInsert = false; // true forbids the action
    bool noUpdate = false;
    bool noDelete = false;
};

// Asks the server on "Data_Base"; a right is forbidden when the server answers 1.
UserRights readUserRights();

} // namespace fw
