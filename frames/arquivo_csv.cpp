#include "frames/arquivo_csv.h"

#include "platform/os/cp1252.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

QString CampoCsv(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    QString texto;
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        texto = QString::number(valor.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        break;
    case QMetaType::QDate:
        texto = valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case QMetaType::QDateTime:
        texto = valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        break;
    default:
        texto = valor.toString();
    }
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) || texto.contains(QLatin1Char('\n'))
        || texto.contains(QLatin1Char('\r'))) {
        texto.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        texto = QLatin1Char('"') + texto + QLatin1Char('"');
    }
    return texto;
}

QByteArray LinhaCsv(const QVariantList& campos)
{
    QString linha;
    for (const QVariant& c : campos)
        linha += CampoCsv(c) + QLatin1Char(';');
    return os::toCp1252(linha) + QByteArrayLiteral("\r\n");
}

bool SalvarCsv(const QString& caminho, const QList<QVariantList>& linhas, QString* erro)
{
    QSaveFile arquivo(caminho);
    const auto falha = [&] {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString());
        arquivo.cancelWriting();
        return false;
    };
    if (!arquivo.open(QIODevice::WriteOnly))
        return falha();
    for (const QVariantList& l : linhas)
        if (arquivo.write(LinhaCsv(l)) < 0)
            return falha();
    if (!arquivo.commit())
        return falha();
    return true;
}

QString NomeArquivoCsv(const QString& escolhido)
{
    const QString sufixo = QFileInfo(escolhido).suffix();
    if (sufixo == QLatin1String("csv"))
        return escolhido;
    const QString base = sufixo.isEmpty() ? escolhido : escolhido.left(escolhido.size() - sufixo.size() - 1);
    return base + QStringLiteral(".csv");
}
