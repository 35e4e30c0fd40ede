/*
 * Builds a purchase list from the cut and parts rows of approved budgets and stores it with the
 * filter that produced it. FaixaDoFiltro decides which part of the filter counts, RecusaFiltro
 * checks that part, FiltrarMontagens runs it, and Agrupar adds the items up per material.
 * GravarLista writes the header and replaces all items in one transaction, using LerLista to see
 * whether a stored header changed since it was read. Stored quantities are those given at saving,
 * so a list does not follow later changes to the budgets.
 */
#include "purchasing/orcamento_compra_montagem.h"
#include "services/erros.h"
#include "services/numeracao.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchasing/leitura_registro.h"
#include "services/sistema.h"

#include <QMap>

namespace montagemcompra {

// Numbers win over dates. 120 with 150 is a range, 120 alone is one budget, and a final number
// alone counts for nothing, so the dates are used. 150 with 120 is still a range, which BETWEEN
// finds empty.
Faixa FaixaDoFiltro(const Filtro& f)
{
    if (f.orcamentoInicial > 0 && f.orcamentoFinal > 0)
        return Faixa::Numeros;
    if (f.orcamentoInicial > 0)
        return Faixa::Numero;
    return Faixa::Datas;
}

// Follows FaixaDoFiltro: an initial number makes the dates unnecessary, while a final number alone
// still needs both. No value means the filter is accepted; only the first missing date is
// reported.
std::optional<QString> RecusaFiltro(const Filtro& f)
{
    if (f.orcamentoInicial > 0)
        return std::nullopt;
    if (!f.dataInicial.isValid())
        return QStringLiteral("Data inicial não informada ou inválido. Verifique...");
    if (!f.dataFinal.isValid())
        return QStringLiteral("Data final não informada ou inválido. Verifique...");
    return std::nullopt;
}

// Brings two assembly tables into one shape, cut rows taking QUANTIDADE_QUEBRA and parts rows
// QUANTIDADE, then multiplies by the budget item's quantity: 2.5 per assembly in an item of 4
// gives 10. A missing quantity counts as 0. Approval is required in every range, also when budgets
// are chosen by number.
QList<Item> FiltrarMontagens(db::Transaction& tr, int empresa, const Filtro& f)
{
    // Goes into both halves of the union, as arg() replaces every %1; it holds parameter names
    // only, the values being bound below.
    QString faixa;
    switch (FaixaDoFiltro(f)) {
    case Faixa::Numeros:
        faixa = QStringLiteral("O.NUMERO BETWEEN :ORCAMENTO_INICIAL AND :ORCAMENTO_FINAL");
        break;
    case Faixa::Numero:
        faixa = QStringLiteral("O.NUMERO = :ORCAMENTO_INICIAL");
        break;
    case Faixa::Datas:
        faixa = QStringLiteral("O.DATA_APROVACAO BETWEEN :DATA_INICIAL AND :DATA_FINAL");
        break;
    }
    // Cut and parts rows only: service rows are bought elsewhere.
    db::Query q(tr, QStringLiteral(
                        "SELECT OO.*, I.QUANTIDADE AS QUANTIDADE_ORCAMENTO, "
                        "COALESCE(I.QUANTIDADE, 0) * COALESCE(OO.QUANTIDADE_MONTAGEM, 0) AS QUANTIDADE_TOTAL FROM ("
                        "SELECT C.EMPRESA, C.ORCAMENTO, C.SEQ_ORCAMENTO, 'CORTE' AS TIPO, "
                        "C.SEQ_ORCAMENTO_MONTAGEM_CORTE AS SEQ_MONTAGEM, C.MATERIA_PRIMA, C.DESCRICAO_MATERIA_PRIMA, "
                        "C.UNIDADE_MATERIA_PRIMA, C.QUANTIDADE_QUEBRA AS QUANTIDADE_MONTAGEM "
                        "FROM IT_ORCAMENTO_MONTAGEM_CORTE C JOIN ORCAMENTO O ON O.EMPRESA = C.EMPRESA AND O.NUMERO = C.ORCAMENTO "
                        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO_MONTAGEM IS NOT NULL AND O.STATUS = 'Aprovado' AND %1 "
                        "UNION ALL "
                        "SELECT C.EMPRESA, C.ORCAMENTO, C.SEQ_ORCAMENTO, 'PECAS', C.SEQ_ORCAMENTO_MONTAGEM_PECAS, "
                        "C.MATERIA_PRIMA, C.DESCRICAO_MATERIA_PRIMA, C.UNIDADE_MATERIA_PRIMA, C.QUANTIDADE "
                        "FROM IT_ORCAMENTO_MONTAGEM_PECAS C JOIN ORCAMENTO O ON O.EMPRESA = C.EMPRESA AND O.NUMERO = C.ORCAMENTO "
                        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO_MONTAGEM IS NOT NULL AND O.STATUS = 'Aprovado' AND %1"
                        ") OO JOIN IT_ORCAMENTO I ON I.EMPRESA = OO.EMPRESA AND I.NUMERO = OO.ORCAMENTO "
                        "AND I.SEQ = OO.SEQ_ORCAMENTO "
                        "ORDER BY OO.EMPRESA, OO.ORCAMENTO, OO.SEQ_ORCAMENTO, OO.TIPO, OO.SEQ_MONTAGEM")
                        .arg(faixa));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    // Binds just the parameters the chosen condition names; a range also needs the initial number,
    // hence the fall through. A new Faixa needs a case in both switches.
    switch (FaixaDoFiltro(f)) {
    case Faixa::Numeros:
        q.setInt(QStringLiteral("ORCAMENTO_FINAL"), f.orcamentoFinal);
        [[fallthrough]];
    case Faixa::Numero:
        q.setInt(QStringLiteral("ORCAMENTO_INICIAL"), f.orcamentoInicial);
        break;
    case Faixa::Datas:
        q.setDate(QStringLiteral("DATA_INICIAL"), f.dataInicial);
        q.setDate(QStringLiteral("DATA_FINAL"), f.dataFinal);
        break;
    }
    q.open();
    QList<Item> r;
    for (; !q.eof(); q.next()) {
        Item i;
        i.orcamento = q.field("ORCAMENTO").asInt();
        // TIPO decides whether seqCorte or seqPecas receives SEQ_MONTAGEM, as the number refers to
        // a different table in each case.
        i.seqOrcamento = q.field("SEQ_ORCAMENTO").asInt();
        (q.field("TIPO").asString().trimmed() == QLatin1String("CORTE") ? i.seqCorte : i.seqPecas) = q.field("SEQ_MONTAGEM").asInt();
        i.materiaPrima = q.field("MATERIA_PRIMA").asInt();
        i.descricao = q.field("DESCRICAO_MATERIA_PRIMA").asString().trimmed();
        i.unidade = q.field("UNIDADE_MATERIA_PRIMA").asString().trimmed();
        i.quantidadeOrcamento = q.field("QUANTIDADE_ORCAMENTO").asDouble();
        i.quantidadeMontagem = q.field("QUANTIDADE_MONTAGEM").asDouble();
        i.quantidade = q.field("QUANTIDADE_TOTAL").asDouble();
        r << i;
    }
    return r;
}

// Sums by material, description and unit together: material 10 with 2 and 3 in KG and 4 in M gives
// two rows, 5 and 4, since different units cannot be added. The map orders the result by material,
// then description, then unit.
QList<ItemAgrupado> Agrupar(const QList<Item>& itens)
{
    QMap<std::tuple<int, QString, QString>, double> somas;
    for (const Item& i : itens)
        somas[{i.materiaPrima, i.descricao, i.unidade}] += i.quantidade;
    QList<ItemAgrupado> r;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        r << ItemAgrupado{std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key()), it.value()};
    return r;
}

int ProximoNumeroMontagem(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORCAMENTO_COMPRA_MONTAGEM"), empresa);
}

// No value when the list does not exist. GravarLista compares a fresh result with `lida`, so
// `lida` has to come from this function, with the same trimming and null handling, to be
// comparable.
std::optional<Lista> LerLista(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Lista l;
    l.numero = numero;
    const auto data = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.isNull() ? QDate() : f.asDateTime().date();
    };
    l.data = data("DATA");
    l.filtro.dataInicial = data("DATA_INICIAL");
    l.filtro.dataFinal = data("DATA_FINAL");
    l.filtro.orcamentoInicial = q.field("ORCAMENTO_INICIAL").asInt();
    l.filtro.orcamentoFinal = q.field("ORCAMENTO_FINAL").asInt();
    l.status = q.field("STATUS").asString().trimmed();
    const db::Field o = q.field(QStringLiteral("OBSERVACAO"));
    l.observacao = o.asString();
    return l;
}

// SEQ gives back the order the items had when saved. Description and unit are the texts stored
// with the list, not read again from the material's register.
QList<Item> LerItens(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "ORDER BY SEQ"));
    compras::Chave(q, empresa, numero);
    q.open();
    QList<Item> r;
    for (; !q.eof(); q.next()) {
        Item i;
        i.orcamento = q.field("ORCAMENTO").asInt();
        i.seqOrcamento = q.field("SEQ_ORCAMENTO").asInt();
        i.seqCorte = q.field("SEQ_ORCAMENTO_MONTAGEM_CORTE").asInt();
        i.seqPecas = q.field("SEQ_ORCAMENTO_MONTAGEM_PECAS").asInt();
        i.materiaPrima = q.field("MATERIA_PRIMA").asInt();
        i.descricao = q.field("DESCRICAO_MATERIA_PRIMA").asString().trimmed();
        i.unidade = q.field("UNIDADE_MATERIA_PRIMA").asString().trimmed();
        i.quantidadeOrcamento = q.field("QUANTIDADE_ORCAMENTO").asDouble();
        i.quantidadeMontagem = q.field("QUANTIDADE_MONTAGEM").asDouble();
        i.quantidade = q.field("QUANTIDADE").asDouble();
        r << i;
    }
    return r;
}

namespace {

// An invalid date is written as NULL, which LerLista turns back into an invalid date; a list
// filtered by numbers may have none. A valid date is stored at midnight.
QVariant DataOuNula(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime())) : QVariant();
}

// Both statements use the same parameter names, so one block of bindings serves insert and update;
// a new column must go into both. l.numero must be set before the call.
void EscreverCabecalho(db::Transaction& tr, int empresa, const Lista& l, bool inserir)
{
    db::Query q(tr, inserir ? QStringLiteral("INSERT INTO ORCAMENTO_COMPRA_MONTAGEM (EMPRESA, NUMERO, DATA, DATA_INICIAL, "
                                             "DATA_FINAL, STATUS, OBSERVACAO, ORCAMENTO_INICIAL, ORCAMENTO_FINAL) VALUES "
                                             "(:EMPRESA, :NUMERO, :DATA, :DI, :DF, :S, :O, :OI, :OF)")
                            : QStringLiteral("UPDATE ORCAMENTO_COMPRA_MONTAGEM SET DATA = :DATA, DATA_INICIAL = :DI, "
                                             "DATA_FINAL = :DF, STATUS = :S, OBSERVACAO = :O, ORCAMENTO_INICIAL = :OI, "
                                             "ORCAMENTO_FINAL = :OF WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, l.numero);
    q.setValue(QStringLiteral("DATA"), DataOuNula(l.data));
    q.setValue(QStringLiteral("DI"), DataOuNula(l.filtro.dataInicial));
    q.setValue(QStringLiteral("DF"), DataOuNula(l.filtro.dataFinal));
    q.setString(QStringLiteral("S"), l.status.isEmpty() ? QStringLiteral("Pendente") : l.status);
    q.setBlobText(QStringLiteral("O"), l.observacao);
    q.setValue(QStringLiteral("OI"), db::codeOrNull(l.filtro.orcamentoInicial));
    q.setValue(QStringLiteral("OF"), db::codeOrNull(l.filtro.orcamentoFinal));
    q.execute();
}

} // namespace

// `lista` is a copy, so the caller learns a new list's number only from the result. `lida` matters
// only for a stored list; without it, just the row's existence is checked. `itens` must be
// complete, as it replaces what is stored; an empty one leaves a header without items.
int GravarLista(const db::Database& banco, int empresa, Lista lista, bool novo, bool numeroEscolhido,
                const QList<Item>& itens, const std::optional<Lista>& lida)
{
    db::Transaction tr(banco);
    tr.start();
    if (novo) {
        NumeracaoLivre n(QStringLiteral("ORCAMENTO_COMPRA_MONTAGEM"), QStringLiteral("NUMERO"));
        n.registro = QStringLiteral("Lista de Montagem");
        n.proximo = [&] { return ProximoNumeroMontagem(tr, empresa); };
        // A chosen number is passed on, otherwise 0. The callback puts the number it receives into
        // `lista` first, because the header and later the items take it from there.
        lista.numero = GravarComNumeroLivre(tr, n, numeroEscolhido ? lista.numero : 0, [&](int numero) {
            lista.numero = numero;
            EscreverCabecalho(tr, empresa, lista, true);
        });
    } else {
        // The stored list locked and compared with the one the screen read:
        // another station's change or deletion since is never written over.
        db::Query trava(tr, QStringLiteral("UPDATE ORCAMENTO_COMPRA_MONTAGEM SET NUMERO = NUMERO WHERE EMPRESA = "
                                           ":EMPRESA AND NUMERO = :NUMERO"));
        compras::Chave(trava, empresa, lista.numero);
        // The update changes no value but locks the row until the transaction ends, and its count
        // tells whether the row still exists. The comparison must come after it: read before the
        // lock, the list could still change between check and write.
        if (trava.execute() != 1 || (lida && LerLista(tr, empresa, lista.numero) != lida))
            throw ErroRecusa(QStringLiteral("A Lista de Montagem %1 foi alterada ou excluída por outro usuário. "
                                            "Verifique...")
                                 .arg(lista.numero));
        EscreverCabecalho(tr, empresa, lista, false);
    }
    // Runs for a new list too, so nothing stored under the number can mix with the new items,
    // whose SEQ starts at 1.
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(apagar, empresa, lista.numero);
    apagar.execute();
    db::Query q(tr, QStringLiteral("INSERT INTO IT_ORCAMENTO_COMPRA_MONTAGEM (EMPRESA, NUMERO, SEQ, ORCAMENTO, SEQ_ORCAMENTO, "
                                   "SEQ_ORCAMENTO_MONTAGEM_CORTE, SEQ_ORCAMENTO_MONTAGEM_PECAS, MATERIA_PRIMA, "
                                   "DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE, QUANTIDADE_ORCAMENTO, "
                                   "QUANTIDADE_MONTAGEM) VALUES (:EMPRESA, :NUMERO, :SEQ, :O, :SO, :SC, :SP, :M, :D, :U, "
                                   ":Q, :QO, :QM)"));
    int seq = 1;
    for (const Item& i : itens) {
        compras::Chave(q, empresa, lista.numero);
        q.setInt(QStringLiteral("SEQ"), seq++);
        q.setInt(QStringLiteral("O"), i.orcamento);
        q.setInt(QStringLiteral("SO"), i.seqOrcamento);
        q.setValue(QStringLiteral("SC"), db::codeOrNull(i.seqCorte));
        q.setValue(QStringLiteral("SP"), db::codeOrNull(i.seqPecas));
        q.setInt(QStringLiteral("M"), i.materiaPrima);
        // Texts are cut to 120 and 3 characters: "UNID" is stored as "UNI", and a reloaded list
        // shows the short form.
        q.setString(QStringLiteral("D"), i.descricao.left(120));
        q.setString(QStringLiteral("U"), i.unidade.left(3));
        q.setDouble(QStringLiteral("Q"), i.quantidade);
        q.setDouble(QStringLiteral("QO"), i.quantidadeOrcamento);
        q.setDouble(QStringLiteral("QM"), i.quantidadeMontagem);
        q.execute();
    }
    tr.commit();
    return lista.numero;
}

// Items go before the header, so that none is left without its list; one commit covers both
// deletes.
void ExcluirLista(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco);
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        compras::Chave(q, empresa, numero);
        q.execute();
    }
    tr.commit();
}

} // namespace montagemcompra
