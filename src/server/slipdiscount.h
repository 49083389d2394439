#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace talvir::db {
class ProcArgs;
}

// The discount total a slip keeps (RADIOLOGY..tbRadioDiscountSaved): written
// by spRadio_SaveDiscount for a slip drawn before, and by the exams' write
// that draws the slip, with them (procs_charges.cpp).
namespace talvir::server {

// The statement that writes one, its one row of placeholders included.
QString slipDiscountInsert();
// Its values from spRadio_SaveDiscount's arguments (visit, hospital number,
// discount type, revenue id, slip, total, employee), saved at `now`; the
// slip at kSlipDiscountSlipAt. A discount without its section fails, and
// one without its slip unless the exams' write gives it the slip it draws.
QVariantList slipDiscountRow(const db::ProcArgs& a, const QDateTime& now, bool slipWrittenWithIt = false);
constexpr int kSlipDiscountSlipAt = 4;

// The exams' write (spRadio_SaveInCharges, spRadio_SaveOutCharges) takes,
// after its exams' values, the discount of the slip it draws: a list of
// this mark and spRadio_SaveDiscount's arguments, its slip left empty.
inline const QString kSlipDiscountMark = QStringLiteral("DISCOUNT");
inline bool isSlipDiscount(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList && value.toList().value(0).toString() == kSlipDiscountMark;
}

} // namespace talvir::server
