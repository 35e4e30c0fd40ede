#pragma once
// A small logo stored in a company's parameters as the parameters screen
// keeps it (a PNG in the blob), for the documents that print it.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace logomarcateste {

inline void gravarLogomarca(db::Database& banco, int empresa, const QColor& cor, const QSize& tamanho = QSize(4, 3))
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "PNG");
    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, QStringLiteral("UPDATE PARSIS SET LOGOMARCA = :L WHERE EMPRESA = :E"));
    q.setBlob(QStringLiteral("L"), png);
    q.setInt(QStringLiteral("E"), empresa);
    q.execute();
    tr.commit();
}

} // namespace logomarcateste
