/*
 * Loads one referenced document, either a note of the company or a supplier's entry, so that its
 * items can be billed in whole or in part. Carregar fills the header map and the item table, whose
 * rows carry the quantity already billed, the quantity to bill now and the mark. DefinirAFaturar
 * and RestaurarDisponivel then change a single row, keeping its mark in step with its quantity.
 * Importar checks the table, hands it over and starts a new one, so Carregar has to run again
 * before the next import.
 */
#include "invoice_flow/importacao_nota_referenciada.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/importacao_documentos.h"

#include <cmath>

namespace {

// What a row has left to bill, compared in ten-thousandths so that 0.1 + 0.2
// left is not "more" than 0.3 typed.
qint64 fixoNotaReferenciada(double v) { return std::llround(v * 10000.0); }

} // namespace

ListaNotaReferenciada::ListaNotaReferenciada(const db::Database& banco, int empresa)
    : tr_(banco, db::readCommittedNoWait()), empresa_(empresa)
{
    criarLista();
}

// Replaces the pointer instead of clearing the table, because Importar calls this once the old
// table has been given away, and emptying that one would take the rows from whoever received it.
void ListaNotaReferenciada::criarLista()
{
    lista = std::make_shared<db::MemoryTable>();
    using T = db::FieldType;
    auto& l = *lista;
    // Both branches of Carregar append by position, so the order here is binding: a new field
    // needs a value, or an empty QVariant, at the same place in both lists.
    l.addField(QStringLiteral("NUMERO"), T::Integer);
    l.addField(QStringLiteral("SEQ"), T::Integer);
    l.addField(QStringLiteral("PRODUTO"), T::Integer);
    l.addField(QStringLiteral("DESCRICAO_PRODUTO"), T::VarChar, 120);
    l.addField(QStringLiteral("UNIDADE_PRODUTO"), T::VarChar, 3);
    l.addField(QStringLiteral("CLASSIFICACAO_FISCAL"), T::VarChar, 10);
    for (const char* c : {"QUANTIDADE", "VALOR", "TOTAL"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("TRIBUTO_ICMS"), T::VarChar, 4);
    l.addField(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"), T::VarChar, 4);
    for (const char* c : {"ALIQUOTA_ICMS", "PERCENTUAL_REDUCAO_ICMS", "PERCENTUAL_ICMS_SUBSTITUICAO",
                          "PERCENTUAL_REDUCAO_SUBSTITUICAO", "MVA_SUBSTITUICAO_TRIBUTARIA"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("TRIBUTO_IPI"), T::VarChar, 3);
    l.addField(QStringLiteral("ALIQUOTA_IPI"), T::Double);
    l.addField(QStringLiteral("TRIBUTO_PIS"), T::VarChar, 3);
    l.addField(QStringLiteral("ALIQUOTA_PIS"), T::Double);
    l.addField(QStringLiteral("TRIBUTO_COFINS"), T::VarChar, 3);
    l.addField(QStringLiteral("ALIQUOTA_COFINS"), T::Double);
    for (const char* c : {"PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CUBAGEM", "PESO_BRUTO_UNITARIO",
                          "PESO_LIQUIDO_UNITARIO", "QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("REGISTRO_SELECIONADO"), T::VarChar, 1);
    l.addIndex(QStringLiteral("IDXNUMERO"), QStringLiteral("NUMERO;SEQ"));
    l.open();
}

// Returns false when the document is not found. The list and cabecalho are emptied before the
// search, so after a false nothing of the previous document remains.
bool ListaNotaReferenciada::Carregar(const DocumentoNotaReferenciada& documento)
{
    lista->setFilter({});
    // The index stays off while the rows are appended and is set again once the list is complete.
    lista->setIndexName(QString());
    lista->emptyTable();
    cabecalho.clear();
    tr_.ensureActive();
    auto d = [](const db::Query& q, const char* c, int casas) {
        return os::roundHalfAway(q.field(QString::fromLatin1(c)).asDouble(), casas);
    };
    auto s = [](const db::Query& q, const char* c) { return q.field(QString::fromLatin1(c)).asString(); };
    // Copies the row under its column names, aliases included. The keys therefore depend on the
    // kind of document: NOME_CLIENTE for a note, NOME_FORNECEDOR for an entry.
    const auto lerCabecalho = [this](const db::Query& q) {
        for (int i = 0; i < q.fieldCount(); ++i)
            cabecalho.insert(q.field(i).name(), q.field(i).value());
    };

    if (!documento.entrada) {
        db::Query n(tr_, QStringLiteral(
            "SELECT N.EMPRESA, N.SERIE, N.NUMERO, N.EMISSAO, N.TOTAL, N.CLIENTE, CL.NOME AS NOME_CLIENTE, "
            "N.IDENTIFICACAO_XML, N.STATUS FROM NOTA N "
            "LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE) "
            "WHERE N.EMPRESA = :E AND N.SERIE = :S AND N.NUMERO = :N"));
        n.setInt(QStringLiteral("E"), empresa_);
        // The leading zero lets an empty series be read as 0, while "1" becomes "01" and still
        // gives 1. Text that is not a number also ends as 0.
        n.setInt(QStringLiteral("S"), (QStringLiteral("0") + documento.serie.trimmed()).toInt());
        n.setInt(QStringLiteral("N"), documento.numero);
        n.open();
        if (n.isEmpty())
            return false;
        lerCabecalho(n);
        db::Query i(tr_, QStringLiteral(
            "SELECT NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL, ALIQUOTA_ICMS, "
            "PERCENTUAL_ICMS_SUBSTITUICAO, PERCENTUAL_REDUCAO_SUBSTITUICAO, MVA_SUBSTITUICAO_TRIBUTARIA, TRIBUTO, "
            "PERCENTUAL_REDUCAO_ICMS, TRIBUTO_IPI, ALIQUOTA_IPI, PESO_BRUTO, PESO_LIQUIDO, VOLUME, CUBAGEM, "
            "CLASSIFICACAO_FISCAL, TRIBUTO_PIS, ALIQUOTA_PIS, TRIBUTO_COFINS, ALIQUOTA_COFINS, "
            "TRIBUTO_SIMPLES_NACIONAL, PESO_BRUTO_UNITARIO, PESO_LIQUIDO_UNITARIO FROM IT_NOTA "
            "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N ORDER BY SEQ"));
        i.setInt(QStringLiteral("E"), empresa_);
        i.setInt(QStringLiteral("S"), n.field(QStringLiteral("SERIE")).asInt());
        i.setInt(QStringLiteral("N"), n.field(QStringLiteral("NUMERO")).asInt());
        i.open();
        for (; !i.eof(); i.next()) {
            const double quantidade = d(i, "QUANTIDADE", 3);
            // This query reads no billed quantity, so QUANTIDADE_FATURADA stays null, the full
            // quantity is offered for billing and each row starts chosen.
            lista->appendRecord({
                i.field(QStringLiteral("NUMERO")).asInt(), i.field(QStringLiteral("SEQ")).asInt(),
                i.field(QStringLiteral("PRODUTO")).asInt(), s(i, "DESCRICAO"), s(i, "UNIDADE"),
                s(i, "CLASSIFICACAO_FISCAL"), quantidade, d(i, "VALOR", 4), d(i, "TOTAL", 2), s(i, "TRIBUTO"),
                s(i, "TRIBUTO_SIMPLES_NACIONAL"), d(i, "ALIQUOTA_ICMS", 2), d(i, "PERCENTUAL_REDUCAO_ICMS", 2),
                d(i, "PERCENTUAL_ICMS_SUBSTITUICAO", 2), d(i, "PERCENTUAL_REDUCAO_SUBSTITUICAO", 2),
                d(i, "MVA_SUBSTITUICAO_TRIBUTARIA", 2), s(i, "TRIBUTO_IPI"), d(i, "ALIQUOTA_IPI", 2),
                s(i, "TRIBUTO_PIS"), d(i, "ALIQUOTA_PIS", 2), s(i, "TRIBUTO_COFINS"), d(i, "ALIQUOTA_COFINS", 2),
                d(i, "PESO_BRUTO", 5), d(i, "PESO_LIQUIDO", 5), d(i, "VOLUME", 5), d(i, "CUBAGEM", 5),
                d(i, "PESO_BRUTO_UNITARIO", 5), d(i, "PESO_LIQUIDO_UNITARIO", 5), QVariant(), quantidade,
                QStringLiteral("2"),
            });
        }
    } else {
        // The key holds the series with its zeros; the entry as it was typed.
        bool numerica = false;
        // "001" is searched as "1"; a series that is not a number is searched exactly as given,
        // spaces included.
        const int serieNumero = documento.serie.trimmed().toInt(&numerica);
        const QString serie = numerica ? QString::number(serieNumero) : documento.serie;
        // NOTA is the number on the supplier's document, which two suppliers may share, so the
        // supplier's CNPJ or CPF is part of the search. That condition also drops entries whose
        // supplier is not registered, in spite of the outer join.
        db::Query e(tr_, QStringLiteral(
            "SELECT E.EMPRESA, E.SERIE, E.NUMERO, E.NOTA, E.EMISSAO, E.RECEBIMENTO, E.TOTAL, E.FORNECEDOR, "
            "FO.NOME AS NOME_FORNECEDOR, E.TIPO_NOTA_FISCAL FROM ENTRADA E "
            "LEFT OUTER JOIN FORNECEDOR FO ON (FO.EMPRESA = E.EMPRESA AND FO.CADASTRO = E.FORNECEDOR) "
            "WHERE E.EMPRESA = :E AND E.SERIE = :S AND E.NOTA = :N AND FO.CNPJ_CPF = :C"));
        e.setInt(QStringLiteral("E"), empresa_);
        e.setString(QStringLiteral("S"), serie);
        e.setInt(QStringLiteral("N"), documento.numero);
        e.setString(QStringLiteral("C"), documento.cnpjFornecedor);
        e.open();
        if (e.isEmpty())
            return false;
        lerCabecalho(e);
        db::Query i(tr_, QStringLiteral(
            "SELECT I.NUMERO, I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO, I.UNIDADE, I.QUANTIDADE, I.VALOR, I.TOTAL, I.ICMS, "
            "I.SUBSTITUICAO, I.TRIBUTO_ICMS, I.TRIBUTO_IPI, I.IPI, I.TRIBUTO_PIS, I.ALIQUOTA_PIS, I.TRIBUTO_COFINS, "
            "I.ALIQUOTA_COFINS, I.TRIBUTO_SIMPLES_NACIONAL, I.QUANTIDADE_FATURADA, I.QUANTIDADE_COMPRA, "
            "P.UNIDADE AS UNIDADE_ESTOQUE FROM IT_ENTRADA I LEFT JOIN PRODUTO P ON (P.EMPRESA = I.EMPRESA AND "
            "P.CADASTRO = I.MATERIA_PRIMA) WHERE I.EMPRESA = :E AND I.NUMERO = :N ORDER BY I.SEQ"));
        i.setInt(QStringLiteral("E"), empresa_);
        // The items hang on the entry's own NUMERO, not on the NOTA that was searched for.
        i.setInt(QStringLiteral("N"), e.field(QStringLiteral("NUMERO")).asInt());
        i.open();
        for (; !i.eof(); i.next()) {
            const double quantidade = d(i, "QUANTIDADE", 3);
            const double faturada = d(i, "QUANTIDADE_FATURADA", 3);
            // An item billed beyond its quantity has nothing left, not a negative balance: 10 with
            // 4 billed leaves 6, 10 with 12 billed leaves 0.
            const double aFaturar = std::max(0.0, os::roundQuantity(quantidade - faturada));
            // QUANTIDADE (and what was billed of it) counts the product's
            // unit, VALOR prices the supplier's: an item bought in another
            // unit goes back in the product's, at the price of one of it.
            const double compra = d(i, "QUANTIDADE_COMPRA", 3);
            // Two boxes bought that entered stock as 24 pieces for 120.00 give compra 2 and
            // quantidade 24, so the row shows the stock unit at 120.00 / 24 = 5.0000. Without a
            // purchase quantity the supplier's unit and price stand. The test on quantidade also
            // keeps the division below from dividing by zero.
            const bool outraUnidade = compra > 0 && quantidade > 0 && compra != quantidade;
            const QString unidade = outraUnidade && !s(i, "UNIDADE_ESTOQUE").trimmed().isEmpty()
                                        ? s(i, "UNIDADE_ESTOQUE")
                                        : s(i, "UNIDADE");
            const double valor = outraUnidade ? os::roundHalfAway(d(i, "TOTAL", 2) / quantidade, 4) : d(i, "VALOR", 4);
            // Columns the entry's items do not supply, such as weights and the ICMS reduction, are
            // left null. A row with nothing left to bill starts unmarked.
            lista->appendRecord({
                i.field(QStringLiteral("NUMERO")).asInt(), i.field(QStringLiteral("SEQ")).asInt(),
                i.field(QStringLiteral("MATERIA_PRIMA")).asInt(), s(i, "DESCRICAO"), unidade, QVariant(),
                quantidade, valor, d(i, "TOTAL", 2), s(i, "TRIBUTO_ICMS"),
                s(i, "TRIBUTO_SIMPLES_NACIONAL"), d(i, "ICMS", 2), QVariant(), d(i, "SUBSTITUICAO", 2), QVariant(),
                QVariant(), s(i, "TRIBUTO_IPI"), d(i, "IPI", 2), s(i, "TRIBUTO_PIS"), d(i, "ALIQUOTA_PIS", 2),
                s(i, "TRIBUTO_COFINS"), d(i, "ALIQUOTA_COFINS", 2), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), faturada, aFaturar,
                aFaturar > 0 ? QStringLiteral("2") : QStringLiteral("1"),
            });
        }
    }
    // From here on the rows stand in NUMERO and SEQ order, and the cursor is back on the first
    // one.
    lista->setIndexName(QStringLiteral("IDXNUMERO"));
    lista->first();
    return true;
}

// Returns true when the quantity exceeds what is left to bill. The row has been changed by then in
// either case, so the caller has to act on a true; RestaurarDisponivel puts the available quantity
// back.
bool ListaNotaReferenciada::DefinirAFaturar(int linha, double quantidade)
{
    // linha counts from 0 and record numbers from 1, so row 0 is record 1.
    lista->setRecNo(linha + 1);
    lista->edit();
    auto f = [this](const char* c) { return lista->field(QString::fromLatin1(c)); };
    f("QUANTIDADE_A_FATURAR").setDouble(quantidade);
    // The mark follows the quantity: anything above zero chooses the row, zero clears it.
    f("REGISTRO_SELECIONADO").setString(quantidade > 0 ? QStringLiteral("2") : QString());
    lista->post();
    // With 10 in the document and 4 billed, 6 compares 60000 with 100000 - 40000 and is accepted,
    // while 6.001 gives 60010 and is reported as too much.
    return fixoNotaReferenciada(quantidade) >
           fixoNotaReferenciada(f("QUANTIDADE").asDouble()) - fixoNotaReferenciada(f("QUANTIDADE_FATURADA").asDouble());
}

// Works the balance out again from the row's own quantities, so what was typed before does not
// matter: 10 with 4 billed puts back 6 and chooses the row, 10 with 10 billed puts 0 and clears
// the mark.
void ListaNotaReferenciada::RestaurarDisponivel(int linha)
{
    lista->setRecNo(linha + 1);
    lista->edit();
    auto f = [this](const char* c) { return lista->field(QString::fromLatin1(c)); };
    const double disponivel =
        os::roundQuantity(f("QUANTIDADE").asDouble() - f("QUANTIDADE_FATURADA").asDouble());
    f("QUANTIDADE_A_FATURAR").setDouble(disponivel);
    f("REGISTRO_SELECIONADO").setString(disponivel > 0 ? QStringLiteral("2") : QString());
    lista->post();
}

void ListaNotaReferenciada::AlternarMarca(int linha)
{
    importacao::AlternarMarcaRegistro(*lista, linha);
}

void ListaNotaReferenciada::MarcarTodos(bool marcar)
{
    importacao::MarcarTodosRegistros(*lista, marcar);
}

// Returns the message of the refusal, or an empty string once the rows are handed over. A refusal
// keeps the table with its marks and quantities, so the user can correct them and try again.
QString ListaNotaReferenciada::Importar()
{
    bool marcado = false, quantidade = false;
    for (lista->first(); !lista->eof(); lista->next()) {
        marcado = marcado || importacao::RegistroMarcado(*lista);
        quantidade = quantidade || lista->field(QStringLiteral("QUANTIDADE_A_FATURAR")).asDouble() > 0;
    }
    // The loop leaves the cursor past the last row, so it is brought back before either refusal
    // returns or the table is handed over.
    lista->first();
    if (!marcado)
        return kMsgNenhumProdutoReferenciado;
    if (!quantidade)
        return kMsgNenhumaQuantidadeReferenciada;
    // The hand-over must come before criarLista, which points lista at an empty table.
    importacao::EntregarSelecao(lista);
    // The handed-back rows are no longer the picker's.
    criarLista();
    return {};
}
