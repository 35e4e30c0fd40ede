/*
 * Closes a test company's month, writes its SPED Fiscal and SINTEGRA files and compares what they
 * say with what the database holds. The order is inventory first, then the files, then the
 * comparison: InventariarMes returns the number that EscreverLivrosFiscais takes, and the
 * LivrosFiscais it fills goes to ConferirLivrosFiscais. The comparison parses the files on its
 * own, loads the month's documents and inventory rows with plain SQL, and matches the two sides in
 * both directions where counts or leftovers matter. Differences are not thrown but collected as
 * Portuguese messages in one QStringList, so a single run shows them together.
 */
#include "tests/support/mes_empresa/passos_fiscais.h"

#include "fiscal_books/sintegra.h"
#include "fiscal_books/sped_fiscal.h"
#include "platform/db/query.h"
#include "platform/os/cp1252.h"
#include "services/funcoes_texto.h"
#include "stock/inventario.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QFile>
#include <QVariantMap>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace mes_empresa {
namespace fiscais_detalhe {

using Linha = QVariantMap;

// Runs one SELECT in a short transaction of its own and copies the rows into memory before
// committing. Callers can therefore loop over the result and call Consultar again inside the loop,
// as DocumentosDoMes does for the items. Two calls do not share a snapshot: under read committed,
// each sees what was committed by the time it runs.
std::vector<Linha> Consultar(const db::Database& banco, const QString& sql, const QVariantMap& parametros)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    std::vector<Linha> r;
    for (q.first(); !q.eof(); q.next()) {
        Linha l;
        // Values are kept as text and a NULL as an invalid QVariant, which Coluna later reads as
        // "" and ValorColuna as 0.
        for (int i = 0; i < q.fieldCount(); ++i)
            l.insert(q.field(i).name(), q.field(i).isNull() ? QVariant() : QVariant(q.field(i).asString()));
        r.push_back(l);
    }
    tr.commit();
    return r;
}

// A column that is NULL, or that the SELECT does not name, gives an empty string, so a misspelt
// name shows up as a mismatch and not as an error. Trimming removes the padding of fixed-width
// columns, which would break the exact comparisons with the file's fields.
QString Coluna(const Linha& l, const char* coluna) { return l.value(QString::fromLatin1(coluna)).toString().trimmed(); }
double ValorColuna(const Linha& l, const char* coluna) { return l.value(QString::fromLatin1(coluna)).toDouble(); }

// "1350,00" of the SPED; digits with implied decimals of the SINTEGRA.
double ValorSped(const QString& v) { return QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }
// The digits are read as an integer and scaled: "0000000135000" with casas = 2 is 135000 / 100 =
// 1350.00. Text that is not a whole number gives 0.
double ValorFixo(const QString& v, int casas) { return v.toLongLong() / std::pow(10.0, casas); }
// The default tolerance is half a cent: amounts rounded to cents are equal or at least 0.01 apart,
// so it absorbs only the floating-point noise. Callers pass 0.0005 for quantities with three
// decimals.
bool Confere(double a, double b, double tolerancia = 0.005) { return std::abs(a - b) < tolerancia; }
QString Reais(double v) { return QString::number(v, 'f', 2); }

// The SPED's records as their fields (the first is the record's code).
std::vector<QStringList> RegistrosSped(const QByteArray& conteudo)
{
    // "|C170|1|ABC|" becomes {"C170", "1", "ABC"}: the outer bars are cut before the split, so no
    // empty field appears at either end. Index n is thus field n + 1 of the official layout, which
    // numbers the record's code as 01; the indexes used in the checks below depend on this.
    std::vector<QStringList> r;
    for (const QByteArray& l : conteudo.split('\n')) {
        // The CR has to go first, or a line ending in CRLF would not end with the bar tested next.
        const QString t = os::fromCp1252(l.endsWith('\r') ? l.chopped(1) : l);
        // Lines not enclosed in bars, such as the blank one after the last line break, are left
        // out. What passes has at least one field, so the callers can read c[0] without a test.
        if (t.size() > 2 && t.startsWith(QLatin1Char('|')) && t.endsWith(QLatin1Char('|')))
            r.push_back(t.mid(1, t.size() - 2).split(QLatin1Char('|')));
    }
    return r;
}

// A document of block C with the records under it.
struct DocumentoC {
    // The records are copies, so a DocumentoC does not depend on the list it was built from.
    QStringList c100;
    std::vector<QStringList> c170, c190;
};

// Groups by position: a C170 or C190 carries no document number and belongs to the nearest C100
// above it. The file's order must therefore be kept up to this call.
std::vector<DocumentoC> DocumentosC(const std::vector<QStringList>& registros)
{
    std::vector<DocumentoC> r;
    for (const QStringList& c : registros) {
        // A C100 opens a new group, and children seen before the first one have no owner and are
        // dropped. C990 closes block C, so nothing after it is read.
        if (c[0] == QLatin1String("C100"))
            r.push_back({c, {}, {}});
        else if (!r.empty() && c[0] == QLatin1String("C170"))
            r.back().c170.push_back(c);
        else if (!r.empty() && c[0] == QLatin1String("C190"))
            r.back().c190.push_back(c);
        else if (c[0] == QLatin1String("C990"))
            break;
    }
    return r;
}

// Returns the first match as a pointer into registros, valid only while that vector lives
// unchanged, or nullptr. To look for a record by its code alone, callers pass field 0 and the code
// again as the value. A record shorter than campo counts as having an empty field there.
const QStringList* RegistroSped(const std::vector<QStringList>& registros, const QString& codigo, int campo,
                                const QString& valor)
{
    for (const QStringList& c : registros)
        if (c[0] == codigo && c.value(campo) == valor)
            return &c;
    return nullptr;
}

// The lines stay whole, padding included, because SINTEGRA fields are found by their position in
// the line and Campo needs that position intact.
std::vector<QString> LinhasSintegra(const QByteArray& conteudo, const char* tipo)
{
    std::vector<QString> r;
    for (const QByteArray& l : conteudo.split('\n')) {
        const QString t = os::fromCp1252(l.endsWith('\r') ? l.chopped(1) : l);
        if (t.startsWith(QLatin1String(tipo)))
            r.push_back(t);
    }
    return r;
}

QString Campo(const QString& linha, const char* nome) { return validador::CampoSintegra(linha, QString::fromLatin1(nome)); }

// Turns the validator's text into one entry per line; no findings give an empty list, which is how
// a caller recognises a file without complaints.
QStringList Achados(const std::vector<validador::Achado>& achados)
{
    const QString t = validador::DescreverAchados(achados);
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Opened without the Text flag, so the bytes come back as written, CRs included; the line parsers
// strip those themselves. A file that cannot be opened throws, so it is not mistaken for an empty
// one.
QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("arquivo não lido: " + caminho).toStdString());
    return f.readAll();
}

// A document of the month as the database holds it.
struct Documento {
    QString descricao;
    bool entrada = false;
    QString numero, serie, modelo, chave, cnpj, uf, participante;
    QString frete; // the freight modality, as the NF-e codes it
    double total = 0, icms = 0;
    struct Item {
        QString produto;
        double quantidade = 0, total = 0;
    };
    // In SEQ order, as the checks pair these items with the file's records by position.
    std::vector<Item> itens;
};

// Gathers both sides of the month in one list, entries first and then invoices, with the two
// tables' columns brought to the same fields so that the checks need only the entrada flag to tell
// them apart.
std::vector<Documento> DocumentosDoMes(const db::Database& banco, int empresa, const QDate& inicial, const QDate& final_)
{
    // The range is half open, from midnight of the first day up to but excluding midnight after
    // the last. For June 2024 that is >= 01/06 00:00 and < 01/07 00:00, so a receipt at 18:00 on
    // 30/06 still counts.
    const QVariantMap p{{"E", empresa},
                        {"I", QDateTime(inicial, QTime(0, 0))},
                        {"F", QDateTime(final_.addDays(1), QTime(0, 0))}};
    // Only the query of the entries has a :L parameter, so its value goes into a copy and p stays
    // fit for the invoices.
    QVariantMap lancadas = p;
    lancadas.insert(QStringLiteral("L"), QStringLiteral("Lançada"));
    std::vector<Documento> r;
    // The purchase entries posted in the month (by their receipt).
    for (const Linha& e : Consultar(banco,
                                    "SELECT E.NUMERO, E.NOTA, E.SERIE, E.MODELO_DOCUMENTO_FISCAL, E.IDENTIFICACAO_XML, "
                                    "E.TOTAL, E.VALOR_ICMS, E.MODALIDADE_FRETE, F.CNPJ_CPF, F.PARTICIPANTE_SPED_FISCAL, C.ESTADO FROM ENTRADA E "
                                    "JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR LEFT JOIN "
                                    "CIDADE C ON C.CADASTRO = F.CIDADE WHERE E.EMPRESA = :E AND E.STATUS = :L AND "
                                    "E.RECEBIMENTO >= :I AND E.RECEBIMENTO < :F ORDER BY E.NUMERO",
                                    lancadas)) {
        Documento d;
        d.entrada = true;
        d.descricao = QStringLiteral("entrada %1 (nota %2)").arg(Coluna(e, "NUMERO"), Coluna(e, "NOTA"));
        d.numero = Coluna(e, "NOTA");
        d.serie = Coluna(e, "SERIE");
        d.modelo = Coluna(e, "MODELO_DOCUMENTO_FISCAL");
        // Only the digits count, cut at 44, the length of an NF-e access key, to compare directly
        // with the C100's field.
        d.chave = ExtrairDigitos(Coluna(e, "IDENTIFICACAO_XML")).left(44);
        d.cnpj = ExtrairDigitos(Coluna(e, "CNPJ_CPF"));
        d.uf = Coluna(e, "ESTADO");
        d.participante = Coluna(e, "PARTICIPANTE_SPED_FISCAL");
        d.frete = Coluna(e, "MODALIDADE_FRETE");
        d.total = ValorColuna(e, "TOTAL");
        d.icms = ValorColuna(e, "VALOR_ICMS");
        // The outer rows are already in memory and their transaction is committed, so this query
        // per entry does not nest inside another. NUMERO comes back as text and is turned into a
        // number for the parameter.
        for (const Linha& i : Consultar(banco,
                                        "SELECT MATERIA_PRIMA, QUANTIDADE, TOTAL FROM IT_ENTRADA WHERE EMPRESA = :E AND "
                                        "NUMERO = :N ORDER BY SEQ",
                                        {{"E", empresa}, {"N", Coluna(e, "NUMERO").toInt()}}))
            d.itens.push_back({Coluna(i, "MATERIA_PRIMA"), ValorColuna(i, "QUANTIDADE"), ValorColuna(i, "TOTAL")});
        r.push_back(d);
    }
    // The company's invoices issued in the month and billed (a pending one is
    // no fiscal document yet).
    for (const Linha& n : Consultar(banco,
                                    "SELECT N.SERIE, N.NUMERO, N.MODELO_DOCUMENTO_FISCAL, N.IDENTIFICACAO_XML, N.TOTAL, "
                                    "N.VALOR_ICMS, N.MODALIDADE_FRETE, N.CNPJ_CPF_CLIENTE, N.ESTADO_CLIENTE, C.PARTICIPANTE_SPED_FISCAL FROM "
                                    "NOTA N JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE WHERE "
                                    "N.EMPRESA = :E AND N.EMISSAO >= :I AND N.EMISSAO < :F AND N.STATUS IN ('Faturada', "
                                    "'NFE Autorizada') ORDER BY N.SERIE, N.NUMERO",
                                    p)) {
        Documento d;
        // entrada keeps its default of false, which marks the document as an exit in both checks.
        d.descricao = QStringLiteral("nota %1/%2").arg(Coluna(n, "SERIE"), Coluna(n, "NUMERO"));
        d.numero = Coluna(n, "NUMERO");
        d.serie = Coluna(n, "SERIE");
        d.modelo = Coluna(n, "MODELO_DOCUMENTO_FISCAL");
        d.chave = ExtrairDigitos(Coluna(n, "IDENTIFICACAO_XML")).left(44);
        d.cnpj = ExtrairDigitos(Coluna(n, "CNPJ_CPF_CLIENTE"));
        d.uf = Coluna(n, "ESTADO_CLIENTE");
        d.participante = Coluna(n, "PARTICIPANTE_SPED_FISCAL");
        d.frete = Coluna(n, "MODALIDADE_FRETE");
        d.total = ValorColuna(n, "TOTAL");
        d.icms = ValorColuna(n, "VALOR_ICMS");
        for (const Linha& i : Consultar(banco,
                                        "SELECT PRODUTO, QUANTIDADE, TOTAL FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S "
                                        "AND NUMERO = :N ORDER BY SEQ",
                                        {{"E", empresa}, {"S", Coluna(n, "SERIE").toInt()}, {"N", Coluna(n, "NUMERO").toInt()}}))
            d.itens.push_back({Coluna(i, "PRODUTO"), ValorColuna(i, "QUANTIDADE"), ValorColuna(i, "TOTAL")});
        r.push_back(d);
    }
    return r;
}

// Appends one message per difference to r and leaves what is already there. The documents must be
// those of the same company and period, since the counts are compared as totals. Only a missing
// 0000 ends the check early.
void ConferirSped(const db::Database& banco, int empresa, const QDate& inicial, const QDate& final_,
                  const Linha& empresaFiscal, const std::vector<Documento>& documentos, const QByteArray& conteudo,
                  QStringList& r)
{
    const std::vector<QStringList> registros = RegistrosSped(conteudo);
    const QStringList* r0000 = RegistroSped(registros, QStringLiteral("0000"), 0, QStringLiteral("0000"));
    if (!r0000) {
        r << QStringLiteral("SPED: sem o registro 0000");
        return;
    }
    // The SPED writes dates as day, month, year: 1 June 2024 is "01062024". The SINTEGRA check
    // uses the reverse order.
    if (r0000->value(3) != inicial.toString(QStringLiteral("ddMMyyyy")) ||
        r0000->value(4) != final_.toString(QStringLiteral("ddMMyyyy")))
        r << QStringLiteral("SPED 0000: período %1 a %2").arg(r0000->value(3), r0000->value(4));
    if (r0000->value(6) != ExtrairDigitos(Coluna(empresaFiscal, "CNPJ")) || r0000->value(8) != Coluna(empresaFiscal, "ESTADO"))
        r << QStringLiteral("SPED 0000: empresa %1 %2").arg(r0000->value(6), r0000->value(8));

    const std::vector<DocumentoC> docs = DocumentosC(registros);
    int entradas = 0, saidas = 0;
    // The conditional picks which counter to increment. An operation of "0" is an entry and
    // anything else counts as an exit.
    for (const DocumentoC& c : docs)
        (c.c100.value(1) == QLatin1String("0") ? entradas : saidas)++;
    int esperadasEntradas = 0;
    for (const Documento& d : documentos)
        esperadasEntradas += d.entrada ? 1 : 0;
    // Comparing the counts catches a C100 that belongs to no document of the month, which the loop
    // over the documents below would not notice.
    if (entradas != esperadasEntradas || saidas != static_cast<int>(documentos.size()) - esperadasEntradas)
        r << QStringLiteral("SPED: %1 entradas e %2 saídas no bloco C, o mês tem %3 e %4")
                 .arg(entradas)
                 .arg(saidas)
                 .arg(esperadasEntradas)
                 .arg(static_cast<int>(documentos.size()) - esperadasEntradas);

    std::map<QString, QString> ncm; // product: its NCM digits
    for (const Linha& p : Consultar(banco, "SELECT CADASTRO, CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E",
                                    {{"E", empresa}}))
        ncm[Coluna(p, "CADASTRO")] = ExtrairDigitos(Coluna(p, "CLASSIFICACAO_FISCAL"));

    for (const Documento& d : documentos) {
        const QString nome = QStringLiteral("SPED C100 da ") + d.descricao;
        const DocumentoC* achado = nullptr;
        int vezes = 0;
        // An entry is looked for as operation "0" issued by third parties ("1"), an exit as
        // operation "1" of own issue ("0"). The participant is part of the match because two
        // suppliers can use the same note number. The loop runs to the end so that a repeated
        // record is counted too.
        for (const DocumentoC& c : docs)
            if (c.c100.value(1) == (d.entrada ? QLatin1String("0") : QLatin1String("1")) &&
                c.c100.value(2) == (d.entrada ? QLatin1String("1") : QLatin1String("0")) &&
                c.c100.value(7) == d.numero && c.c100.value(3) == d.participante) {
                achado = &c;
                ++vezes;
            }
        // Zero matches leave achado null and several leave it ambiguous, so the field checks below
        // run only for exactly one.
        if (vezes != 1) {
            r << nome + QStringLiteral(": %1 registros do participante %2").arg(vezes).arg(d.participante);
            continue;
        }
        const QStringList& c100 = achado->c100;
        // "00" is the situation of a regular document, the only one expected here.
        if (c100.value(4) != d.modelo || c100.value(5) != QLatin1String("00"))
            r << nome + QStringLiteral(": modelo %1 situação %2").arg(c100.value(4), c100.value(5));
        // Only model 55, the NF-e, has its key compared.
        if (d.modelo == QLatin1String("55") && c100.value(8) != d.chave)
            r << nome + QStringLiteral(": chave %1, gravada %2").arg(c100.value(8), d.chave);
        // The layouts since 2018 code the freight indicator as the NF-e does.
        if (c100.value(16) != d.frete)
            r << nome + QStringLiteral(": indicador do frete %1, modalidade %2").arg(c100.value(16), d.frete);
        if (!Confere(ValorSped(c100.value(11)), d.total))
            r << nome + QStringLiteral(": valor %1, gravado %2").arg(c100.value(11), Reais(d.total));
        if (!Confere(ValorSped(c100.value(21)), d.icms))
            r << nome + QStringLiteral(": ICMS %1, gravado %2").arg(c100.value(21), Reais(d.icms));
        // The analytic records add up to the document.
        double operacao = 0, icms = 0;
        // A document has one C190 for each combination of tax situation, CFOP and rate, so only
        // the sum can be compared: 1000,00 and 350,00 must give the 1350.00 of the document.
        for (const QStringList& c190 : achado->c190) {
            operacao += ValorSped(c190.value(4));
            icms += ValorSped(c190.value(6));
        }
        if (!Confere(operacao, d.total) || !Confere(icms, d.icms))
            r << nome + QStringLiteral(": C190 somam %1 e ICMS %2").arg(Reais(operacao), Reais(icms));
        // The items, where the file lists them (always for an entry).
        if (d.entrada || !achado->c170.empty()) {
            if (achado->c170.size() != d.itens.size())
                r << nome + QStringLiteral(": %1 registros C170 para %2 itens").arg(achado->c170.size()).arg(d.itens.size());
            // A different number of items was reported above; the common part is still compared,
            // and the minimum keeps both indexes in range. With 3 records for 2 items, the first
            // two are checked.
            for (std::size_t i = 0; i < std::min(achado->c170.size(), d.itens.size()); ++i) {
                const QStringList& c170 = achado->c170[i];
                const Documento::Item& it = d.itens[i];
                // Pairing is by position, so the same items in another order are reported as
                // differences.
                if (c170.value(2) != it.produto || !Confere(ValorSped(c170.value(4)), it.quantidade, 0.0005) ||
                    !Confere(ValorSped(c170.value(6)), it.total))
                    r << nome + QStringLiteral(": C170 %1 = %2 %3 %4, gravado %5 %6 %7")
                                    .arg(c170.value(1), c170.value(2), c170.value(4), c170.value(6), it.produto)
                                    .arg(it.quantidade)
                                    .arg(Reais(it.total));
                // Each item compared must also be in the item table, with the NCM the product has
                // in the database.
                const QStringList* r0200 = RegistroSped(registros, QStringLiteral("0200"), 1, it.produto);
                if (!r0200 || r0200->value(7) != ncm[it.produto])
                    r << nome + QStringLiteral(": item %1 sem 0200 com o NCM %2").arg(it.produto, ncm[it.produto]);
            }
        }
        // Done for the document even when its items were not listed: the participant code in the
        // C100 must lead to a 0150 with the CNPJ recorded for the customer or supplier.
        const QStringList* r0150 = RegistroSped(registros, QStringLiteral("0150"), 1, d.participante);
        if (!r0150 || r0150->value(4) != d.cnpj)
            r << nome + QStringLiteral(": participante %1 sem 0150 do CNPJ %2").arg(d.participante, d.cnpj);
    }
}

// Does for the SINTEGRA what ConferirSped does for the SPED, with the same r and the same
// documents. Here a document may have several records 50, so it is matched by summing lines and
// not by finding a single one.
void ConferirSintegra(const db::Database& banco, int empresa, const QDate& inicial, const QDate& final_,
                      const Linha& empresaFiscal, const std::vector<Documento>& documentos, const QByteArray& conteudo,
                      QStringList& r)
{
    const std::vector<QString> r10 = LinhasSintegra(conteudo, "10");
    // Without exactly one header there is no r10[0] to trust as the file's period and company, so
    // the check stops here.
    if (r10.size() != 1) {
        r << QStringLiteral("SINTEGRA: %1 registros 10").arg(r10.size());
        return;
    }
    if (Campo(r10[0], "CNPJ") != ExtrairDigitos(Coluna(empresaFiscal, "CNPJ")) ||
        Campo(r10[0], "DATA_INICIAL") != inicial.toString(QStringLiteral("yyyyMMdd")) ||
        Campo(r10[0], "DATA_FINAL") != final_.toString(QStringLiteral("yyyyMMdd")))
        r << QStringLiteral("SINTEGRA 10: ") + r10[0];

    const std::vector<QString> r50 = LinhasSintegra(conteudo, "50");
    const std::vector<QString> r54 = LinhasSintegra(conteudo, "54");
    // The record's fields have fixed width, so both sides are levelled: an 11-digit CPF gets three
    // zeros in front to make 14, and the numbers are compared as integers, "001234" being equal to
    // 1234.
    const auto doDocumento = [](const QString& l, const Documento& d) {
        return Campo(l, "CNPJ") == d.cnpj.rightJustified(14, QLatin1Char('0')) && Campo(l, "NUMERO").toInt() == d.numero.toInt();
    };
    std::map<QString, QString> ncm;
    for (const Linha& p : Consultar(banco, "SELECT CADASTRO, CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E",
                                    {{"E", empresa}}))
        ncm[Coluna(p, "CADASTRO")] = ExtrairDigitos(Coluna(p, "CLASSIFICACAO_FISCAL"));
    const std::vector<QString> r75 = LinhasSintegra(conteudo, "75");

    for (const Documento& d : documentos) {
        const QString nome = QStringLiteral("SINTEGRA da ") + d.descricao;
        double total = 0, icms = 0;
        int linhas = 0;
        // Every line of the document is added to the sums, while issuer, model, state and
        // situation must be right on each line by itself.
        for (const QString& l : r50) {
            if (!doDocumento(l, d))
                continue;
            ++linhas;
            total += ValorFixo(Campo(l, "VALOR_TOTAL"), 2);
            icms += ValorFixo(Campo(l, "VALOR_ICMS"), 2);
            // "T" is a document issued by third parties, "P" one of own issue, and "N" a normal
            // situation.
            if (Campo(l, "EMITENTE") != (d.entrada ? QLatin1String("T") : QLatin1String("P")) ||
                Campo(l, "MODELO") != d.modelo || Campo(l, "UF") != d.uf || Campo(l, "SITUACAO") != QLatin1String("N"))
                r << nome + QStringLiteral(": registro 50 ") + l;
        }
        // Without a record 50 the sums would be zero and only repeat the same problem, so the
        // document is left after one message.
        if (linhas == 0) {
            r << nome + QStringLiteral(": sem registro 50");
            continue;
        }
        if (!Confere(total, d.total) || !Confere(icms, d.icms))
            r << nome + QStringLiteral(": registros 50 somam %1 e ICMS %2, gravados %3 e %4")
                            .arg(Reais(total), Reais(icms), Reais(d.total), Reais(d.icms));
        // Keeps the file's order, which must follow the items' SEQ for the comparison by position
        // below.
        std::vector<QString> itens;
        for (const QString& l : r54)
            if (doDocumento(l, d))
                itens.push_back(l);
        if (itens.size() != d.itens.size())
            r << nome + QStringLiteral(": %1 registros 54 para %2 itens").arg(itens.size()).arg(d.itens.size());
        for (std::size_t i = 0; i < std::min(itens.size(), d.itens.size()); ++i) {
            const Documento::Item& it = d.itens[i];
            // The product code is padded to the field's width and needs trimming. The quantity has
            // three implied decimals and the value two: "00000002500" is 2.5 units.
            if (Campo(itens[i], "CODIGO_PRODUTO").trimmed() != it.produto ||
                !Confere(ValorFixo(Campo(itens[i], "QUANTIDADE"), 3), it.quantidade, 0.0005) ||
                !Confere(ValorFixo(Campo(itens[i], "VALOR_PRODUTO"), 2), it.total))
                r << nome + QStringLiteral(": registro 54 ") + itens[i];
            // Code and NCM must agree in the same record 75; a record with the right code and
            // another NCM does not count.
            bool registrado = false;
            for (const QString& l : r75)
                registrado |= Campo(l, "CODIGO_PRODUTO").trimmed() == it.produto &&
                              Campo(l, "NCM").trimmed() == ncm[it.produto];
            if (!registrado)
                r << nome + QStringLiteral(": item %1 sem registro 75 com o NCM %2").arg(it.produto, ncm[it.produto]);
        }
    }
    // Nothing else: every record 50 is one of the month's documents.
    for (const QString& l : r50) {
        bool doMes = false;
        for (const Documento& d : documentos)
            doMes |= doDocumento(l, d);
        if (!doMes)
            r << QStringLiteral("SINTEGRA: registro 50 de fora do mês ") + l;
    }
}

struct ItemInventario {
    QString produto;
    double quantidade = 0, custo = 0, total = 0;
};

// The header's total is repeated on each joined row and written to *total each time. With no items
// nothing is written, so the caller must set a starting value.
std::vector<ItemInventario> ItensInventario(const db::Database& banco, int empresa, int inventario, double* total)
{
    std::vector<ItemInventario> r;
    for (const Linha& i : Consultar(banco,
                                    "SELECT I.PRODUTO, I.QUANTIDADE, I.CUSTO_MEDIO, I.TOTAL, H.TOTAL TOTAL_INVENTARIO FROM "
                                    "IT_INVENTARIO I JOIN INVENTARIO H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO "
                                    "WHERE I.EMPRESA = :E AND I.NUMERO = :N ORDER BY I.PRODUTO",
                                    {{"E", empresa}, {"N", inventario}})) {
        r.push_back({Coluna(i, "PRODUTO"), ValorColuna(i, "QUANTIDADE"), ValorColuna(i, "CUSTO_MEDIO"),
                     ValorColuna(i, "TOTAL")});
        *total = ValorColuna(i, "TOTAL_INVENTARIO");
    }
    return r;
}

// Block H of the SPED and the records 74 of the SINTEGRA against the inventory's rows.
void ConferirInventario(const db::Database& banco, int empresa, const QDate& final_, const LivrosFiscais& livros,
                        QStringList& r)
{
    double total = 0;
    const std::vector<ItemInventario> itens = ItensInventario(banco, empresa, livros.inventario, &total);
    // The check goes on after this message: with no items and a total of 0, records the files may
    // still hold are reported by the counts.
    if (itens.empty())
        r << QStringLiteral("inventário %1 sem itens").arg(livros.inventario);
    // An empty path means the SPED was refused and not written, so only the SINTEGRA is compared.
    if (!livros.sped.isEmpty()) {
        const std::vector<QStringList> registros = RegistrosSped(livros.conteudoSped);
        const QStringList* h005 = RegistroSped(registros, QStringLiteral("H005"), 0, QStringLiteral("H005"));
        // "01" is the reason set as motivoInventario = 1 in EscreverLivrosFiscais; changing one
        // requires changing the other. The date must be the last day of the month.
        if (!h005 || h005->value(1) != final_.toString(QStringLiteral("ddMMyyyy")) || !Confere(ValorSped(h005->value(2)), total) ||
            h005->value(3) != QLatin1String("01"))
            r << QStringLiteral("SPED H005: ") + (h005 ? h005->join(QLatin1Char('|')) : QStringLiteral("ausente")) +
                     QStringLiteral(", inventário de ") + Reais(total);
        int h010 = 0;
        // The loop over the items finds those absent from the file; this count finds records in
        // excess.
        for (const QStringList& c : registros)
            h010 += c[0] == QLatin1String("H010") ? 1 : 0;
        if (h010 != static_cast<int>(itens.size()))
            r << QStringLiteral("SPED: %1 registros H010 para %2 itens do inventário").arg(h010).arg(itens.size());
        for (const ItemInventario& i : itens) {
            const QStringList* c = RegistroSped(registros, QStringLiteral("H010"), 1, i.produto);
            // The unit cost has a finer tolerance than the amounts because it carries more
            // decimals: 12.345678 against 12.345682 differs by 0.000004 and passes, against
            // 12.345690 it does not.
            if (!c || !Confere(ValorSped(c->value(3)), i.quantidade, 0.0005) ||
                !Confere(ValorSped(c->value(4)), i.custo, 0.000005) || !Confere(ValorSped(c->value(5)), i.total))
                r << QStringLiteral("SPED H010 do item %1: %2, inventário %3 x %4 = %5")
                         .arg(i.produto, c ? c->join(QLatin1Char('|')) : QStringLiteral("ausente"))
                         .arg(i.quantidade)
                         .arg(i.custo)
                         .arg(Reais(i.total));
            if (!RegistroSped(registros, QStringLiteral("0200"), 1, i.produto))
                r << QStringLiteral("SPED: item %1 do inventário sem 0200").arg(i.produto);
        }
    }
    const std::vector<QString> r74 = LinhasSintegra(livros.conteudoSintegra, "74");
    if (r74.size() != itens.size())
        r << QStringLiteral("SINTEGRA: %1 registros 74 para %2 itens do inventário").arg(r74.size()).arg(itens.size());
    for (const ItemInventario& i : itens) {
        bool achado = false;
        // No stop at the first match, so each record 74 of the product has its date, quantity and
        // value checked.
        for (const QString& l : r74)
            if (Campo(l, "CODIGO_PRODUTO").trimmed() == i.produto) {
                achado = true;
                if (Campo(l, "DATA_INVENTARIO") != final_.toString(QStringLiteral("yyyyMMdd")) ||
                    !Confere(ValorFixo(Campo(l, "QUANTIDADE"), 3), i.quantidade, 0.0005) ||
                    !Confere(ValorFixo(Campo(l, "VALOR_PRODUTO"), 2), i.total))
                    r << QStringLiteral("SINTEGRA registro 74 do item %1: ").arg(i.produto) + l;
            }
        if (!achado)
            r << QStringLiteral("SINTEGRA: item %1 do inventário sem registro 74").arg(i.produto);
    }
}

} // namespace fiscais_detalhe

using namespace fiscais_detalhe;

// Accepts any day of the month. Number, header and items share one transaction, so the inventory
// becomes visible complete, at the commit, or not at all.
int InventariarMes(const db::Database& banco, int empresa, const QDate& mes)
{
    const QDate inicial(mes.year(), mes.month(), 1);
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query n(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM INVENTARIO WHERE EMPRESA = :E"));
    n.setInt(QStringLiteral("E"), empresa);
    n.open();
    // Read without testing for a row, since MAX without GROUP BY returns exactly one. The
    // company's first inventory gets 0 + 1 = 1 through the COALESCE.
    const int numero = n.field(0).asInt();
    db::Query h(tr, QStringLiteral("INSERT INTO INVENTARIO (EMPRESA, NUMERO, REFERENCIA, DATA_INICIAL, DATA_FINAL) "
                                   "VALUES (:E, :N, :R, :I, :F)"));
    h.setInt(QStringLiteral("E"), empresa);
    h.setInt(QStringLiteral("N"), numero);
    h.setString(QStringLiteral("R"), QStringLiteral("FECHAMENTO ") + inicial.toString(QStringLiteral("MM/yyyy")));
    h.setDate(QStringLiteral("I"), inicial);
    // The last day comes from the next month's first: for February 2024, 01/03 less one day is
    // 29/02.
    h.setDate(QStringLiteral("F"), inicial.addMonths(1).addDays(-1));
    // The header has to exist before the import, which fills this number inside the same
    // uncommitted transaction.
    h.execute();
    // "Importar": every positive balance (the screen's default choice).
    ImportarInventario(tr, empresa, numero, FiltroInventario{});
    tr.commit();
    return numero;
}

// Any day of mes will do. An inventario of 0 or less leaves the SPED without its inventory.
// Refusals by the SPED's checks are returned in recusasSped, while a file that cannot be read back
// throws.
LivrosFiscais EscreverLivrosFiscais(const db::Database& banco, int empresa, const QDate& mes, int inventario)
{
    LivrosFiscais l;
    l.inventario = inventario;
    const QDate inicial(mes.year(), mes.month(), 1);
    const QDate final_ = inicial.addMonths(1).addDays(-1);

    // The SPED Fiscal as its screen runs it.
    OpcoesSpedFiscal o;
    o.empresa = empresa;
    o.inicial = inicial;
    o.final_ = final_;
    o.pasta = PastaSpedFiscal();
    o.listarInventario = inventario > 0;
    o.numeroInventario = inventario;
    o.motivoInventario = 1;
    // An empty text means the period is accepted; otherwise the data is not even verified.
    const QString periodo = VerificarPeriodoSpedFiscal(o.inicial, o.final_);
    if (!periodo.isEmpty()) {
        l.recusasSped << periodo;
    } else {
        VerificacaoSpedFiscal v = VerificarDadosSpedFiscal(banco, o);
        // Customers without a participant code get one here, and the verification is repeated
        // because the first result describes the data before that.
        if (v.clientesSemParticipante > 0) {
            l.clientesComParticipante = AtribuirParticipantesSpedFiscal(o);
            v = VerificarDadosSpedFiscal(banco, o);
        }
        l.recusasSped = v.problemas;
    }
    // With a refusal, sped and conteudoSped stay empty, which the comparison functions take as no
    // SPED to check. The SINTEGRA below is written either way.
    if (l.recusasSped.isEmpty()) {
        l.sped = GerarArquivoSpedFiscal(banco, o).arquivo;
        // Read back from disk, so the validator and the later comparison see the bytes actually
        // written.
        l.conteudoSped = LerArquivo(l.sped);
        l.achadosSped = Achados(validador::ValidarEfdIcmsIpi(l.conteudoSped));
    }

    // The SINTEGRA as its screen runs it.
    OpcoesSintegra s;
    s.empresa = empresa;
    s.inicial = inicial;
    s.final_ = final_;
    s.pasta = PastaSintegra();
    s.numeroInventario = inventario;
    l.sintegra = GerarArquivoSintegra(banco, s).arquivo;
    l.conteudoSintegra = LerArquivo(l.sintegra);
    l.achadosSintegra = Achados(validador::ValidarSintegra(l.conteudoSintegra));
    return l;
}

// An empty result means that no difference was found. The refusals and the validator's findings
// held in livros are not repeated here, so a caller has to look at those as well. Company and
// month must be the ones the files were written for.
QStringList ConferirLivrosFiscais(const db::Database& banco, int empresa, const QDate& mes, const LivrosFiscais& livros)
{
    QStringList r;
    const QDate inicial(mes.year(), mes.month(), 1);
    const QDate final_ = inicial.addMonths(1).addDays(-1);
    const std::vector<Linha> parsis =
        Consultar(banco, "SELECT CNPJ, ESTADO FROM PARSIS WHERE EMPRESA = :E", {{"E", empresa}});
    // The header checks need the company's CNPJ and state from parsis[0], so without that row
    // nothing can be compared.
    if (parsis.empty())
        return {QStringLiteral("empresa sem parâmetros")};
    const std::vector<Documento> documentos = DocumentosDoMes(banco, empresa, inicial, final_);
    if (!livros.sped.isEmpty())
        ConferirSped(banco, empresa, inicial, final_, parsis[0], documentos, livros.conteudoSped, r);
    if (!livros.sintegra.isEmpty())
        ConferirSintegra(banco, empresa, inicial, final_, parsis[0], documentos, livros.conteudoSintegra, r);
    if (livros.inventario > 0)
        ConferirInventario(banco, empresa, final_, livros, r);
    return r;
}

} // namespace mes_empresa
