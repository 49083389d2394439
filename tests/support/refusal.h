#pragma once
#include "platform/db/dberror.h"
#include <QString>
#include <gtest/gtest.h>

namespace talvir::test {

// The sentence a refused call says (a db::RefusalError); empty when the call
// went through. Any other error fails the test, so that a call that breaks
// on the way down (a key, a type) never passes for a refusal.
template <class Call> QString refusalOf(Call&& call)
{
    try {
        call();
    } catch (const db::RefusalError& refused) {
        return refused.message();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << "not a refusal: " << e.message().toStdString();
        return QStringLiteral("(not a refusal)");
    }
    return {};
}

} // namespace talvir::test
