#include "platform/ui/value_text.h"

#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <cmath>

namespace ui {

namespace {
const QString kDate = QStringLiteral("dd/MM/yyyy");
const QString kDateTime = QStringLiteral("dd/MM/yyyy hh:mm:ss");
const QString kTime = QStringLiteral("hh:mm");
} // namespace

ValueKind valueKind(db::FieldType type)
{
    switch (type) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt: return ValueKind::Integer;
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double: return ValueKind::Number;
    case db::FieldType::Date: return ValueKind::Date;
    case db::FieldType::DateTime: return ValueKind::DateTime;
    case db::FieldType::Time: return ValueKind::Time;
    default: return ValueKind::Text;
    }
}

QString valueToText(ValueKind kind, const QVariant& value, const EditMask& mask, const NumberFormat& format)
{
    const bool null = value.isNull() || !value.isValid();
    switch (kind) {
    case ValueKind::Text: {
        const QString s = null ? QString() : db::detail::variantToString(value);
        return mask.isEmpty() ? s : mask.toEditText(s);
    }
    case ValueKind::Integer:
        if (null)
            return {};
        return format.isEmpty() ? QString::number(db::detail::variantToInt64(value))
                                : format.format(static_cast<double>(db::detail::variantToInt64(value)));
    case ValueKind::Number: {
        if (null)
            return {};
        const double v = db::detail::variantToDouble(value);
        return format.isEmpty() ? QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','))
                                : format.format(v);
    }
    case ValueKind::Date: {
        const QString s = null ? QString() : db::detail::variantToDate(value).toString(kDate);
        return mask.isEmpty() ? s : mask.toEditText(s);
    }
    case ValueKind::DateTime:
        return null ? QString() : db::detail::variantToDateTime(value).toString(kDateTime);
    case ValueKind::Time: {
        const QString s = null ? QString() : db::detail::variantToTime(value).toString(kTime);
        return mask.isEmpty() ? s : mask.toEditText(s);
    }
    }
    return {};
}

QString typedToFieldText(ValueKind kind, const QString& typed, const NumberFormat& format)
{
    const QString t = typed.trimmed();
    QString digits = t;
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(':'));
    if (kind != ValueKind::Text && digits.trimmed().isEmpty())
        return {};
    switch (kind) {
    case ValueKind::Text:
        return typed;
    case ValueKind::Integer:
    case ValueKind::Number: {
        bool ok = false;
        const double v = format.isEmpty() ? os::parseNumber(t, &ok) : format.parse(t, &ok);
        if (!ok)
            refuseInput(QStringLiteral("'%1' não é um valor numérico válido.").arg(t));
        if (kind == ValueKind::Integer) {
            if (v != std::floor(v))
                refuseInput(QStringLiteral("'%1' não é um número inteiro válido.").arg(t));
            return QString::number(static_cast<qint64>(v));
        }
        // Read back by the dataset whatever the locale.
        return QString::number(v, 'g', 17);
    }
    case ValueKind::Date: {
        const QDate d = QDate::fromString(t, kDate);
        if (!d.isValid())
            refuseInput(QStringLiteral("'%1' não é uma data válida.").arg(t));
        return d.toString(kDate);
    }
    case ValueKind::DateTime: {
        QDateTime dt = QDateTime::fromString(t, kDateTime);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm"));
        if (!dt.isValid() && QDate::fromString(t, kDate).isValid())
            dt = QDateTime(QDate::fromString(t, kDate), QTime(0, 0));
        if (!dt.isValid())
            refuseInput(QStringLiteral("'%1' não é uma data e hora válida.").arg(t));
        return dt.toString(kDateTime);
    }
    case ValueKind::Time: {
        const QTime tm = QTime::fromString(t, kTime);
        if (!tm.isValid())
            refuseInput(QStringLiteral("'%1' não é uma hora válida.").arg(t));
        return tm.toString(kTime);
    }
    }
    return {};
}

} // namespace ui
