#include "frames/linha_mapa.h"

QVariantMap LinhaComoMapa(const db::RecordSet& linha, const QStringList& colunas)
{
    QVariantMap m;
    for (const QString& c : colunas) {
        const db::Field f = linha.field(c);
        m.insert(c, f.isNull() ? QVariant() : f.value());
    }
    return m;
}

void MapaNaLinha(const QVariantMap& mapa, db::RecordSet& linha)
{
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        db::Field f = linha.field(it.key());
        if (f.isValid() && f.value() != it.value())
            f.setValue(it.value());
    }
}
