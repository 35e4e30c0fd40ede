/*
 * Turns rows of variants into the bytes of a semicolon-separated file and puts them on disk. A
 * record set goes through LinhasCsvRegistros, which keeps the value types, then SalvarCsv,
 * LinhaCsv and CampoCsv, where the type of a cell decides how it is printed. GravarCsvEscolhido
 * adds the dialog and the messages around that path.
 */
#include "frames/arquivo_csv.h"

#include "platform/db/record_set.h"
#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"
#include "platform/ui/file_dialogs.h"
#include "services/funcoes_arquivo.h"
#include "services/mensagens.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// "=A1" becomes "'=A1" and "-5" given as text becomes "'-5"; this is why amounts must travel as
// numbers.
QString NeutralizarFormulaCsv(const QString& texto)
{
    static const QString inicios = QStringLiteral("=+-@\t\r");
    return !texto.isEmpty() && inicios.contains(texto.front()) ? QLatin1Char('\'') + texto : texto;
}

QVariant CelulaNumeroCsv(double valor, int decimais)
{
    return QVariant::fromValue(NumeroCsv{valor, decimais});
}

QString CampoCsv(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    QString texto;
    // Returns before the quoting below: a number with a decimal comma and no thousands separator
    // holds nothing that needs quotes.
    if (valor.metaType() == QMetaType::fromType<NumeroCsv>()) {
        const auto n = valor.value<NumeroCsv>();
        return os::formatNumber(n.valor, n.decimais, false);
    }
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 is written as 0,1 and 1234.5 as
        // 1234,5.
        texto = QString::number(valor.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        break;
    case QMetaType::QDate:
        texto = valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case QMetaType::QDateTime:
        texto = valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        break;
    case QMetaType::QString:
        texto = NeutralizarFormulaCsv(valor.toString());
        break;
    default:
        texto = valor.toString();
    }
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) || texto.contains(QLatin1Char('\n'))
        || texto.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is put on, or the outer pair would be
        // doubled too: 2" tubo becomes "2"" tubo".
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
        // The error text is taken before the writing is cancelled, while it still tells of the
        // failure.
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString());
        arquivo.cancelWriting();
        return false;
    };
    if (!AbrirArquivoPessoal(arquivo))
        return falha();
    for (const QVariantList& l : linhas)
        if (arquivo.write(LinhaCsv(l)) < 0)
            return falha();
    // The target is replaced at this commit, so a failure here must be reported like a failed
    // write.
    if (!arquivo.commit())
        return falha();
    return true;
}

QString NomeArquivoCsv(const QString& escolhido)
{
    const QString sufixo = QFileInfo(escolhido).suffix();
    if (sufixo == QLatin1String("csv"))
        return escolhido;
    // The extra 1 is the dot: "rel.txt" has 7 characters, less 3 and 1 leaves "rel", which becomes
    // "rel.csv". The comparison is exact, so "rel.CSV" becomes "rel.csv" too.
    const QString base = sufixo.isEmpty() ? escolhido : escolhido.left(escolhido.size() - sufixo.size() - 1);
    return base + QStringLiteral(".csv");
}

QList<QVariantList> LinhasCsvRegistros(db::RecordSet& registros, const QList<ColunaCsv>& colunas)
{
    QList<QVariantList> linhas;
    QVariantList titulos;
    for (const ColunaCsv& c : colunas)
        titulos << c.titulo;
    linhas << titulos;
    // Moves the record set's own cursor, which is left past the last row.
    for (registros.first(); !registros.eof(); registros.next()) {
        QVariantList l;
        for (const ColunaCsv& c : colunas) {
            const db::Field f = registros.field(c.campo);
            if (f.isNull())
                l << QVariant();
            else if (c.decimais >= 0)
                l << CelulaNumeroCsv(f.asDouble(), c.decimais);
            else
                l << f.value();
        }
        linhas << l;
    }
    return linhas;
}

bool GravarCsvEscolhido(QWidget* pai, const QString& nomeProposto, const QList<QVariantList>& linhas)
{
    const QString escolhido =
        ui::getSaveFileName(pai, QStringLiteral("Salvar arquivo CSV"), nomeProposto, QStringLiteral("CSV (*.csv)"));
    if (escolhido.isEmpty())
        return false;
    const QString caminho = NomeArquivoCsv(escolhido);
    QString erro;
    if (!SalvarCsv(caminho, linhas, &erro)) {
        MensagemAtencao(erro);
        return false;
    }
    MensagemAtencao(QStringLiteral("Arquivo gerado com sucesso em:\n") + QDir::toNativeSeparators(caminho));
    return true;
}
