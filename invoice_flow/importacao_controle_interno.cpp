/*
 * Reads the items of internal-control documents into an in-memory table and hands the rows on for
 * billing. Both filters check first and return a message on refusal, which leaves the list as it
 * was; otherwise lerItens empties the table and reads it again. The marks sit in the rows
 * themselves, so marking and Importar work on the same shared table. After a hand-over the picker
 * holds a new, empty table, so a pointer to the list taken earlier no longer shows its rows.
 */
#include "invoice_flow/importacao_controle_interno.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/importacao_documentos.h"

namespace {
} // namespace

ListaImportacaoControleInterno::ListaImportacaoControleInterno(const db::Database& banco, int empresa)
    : tr_(banco, db::readCommittedNoWait()), empresa_(empresa)
{
    criarLista();
}

void ListaImportacaoControleInterno::criarLista()
{
    lista = std::make_shared<db::MemoryTable>();
    using T = db::FieldType;
    auto& l = *lista;
    // lerItens appends its values by position, so a field added or moved here must be added or
    // moved there as well.
    l.addField(QStringLiteral("NUMERO"), T::Integer);
    l.addField(QStringLiteral("SEQ"), T::Integer);
    l.addField(QStringLiteral("PRODUTO"), T::Integer);
    l.addField(QStringLiteral("DESCRICAO_PRODUTO"), T::VarChar, 120);
    l.addField(QStringLiteral("UNIDADE_PRODUTO"), T::VarChar, 3);
    l.addField(QStringLiteral("LOTE"), T::Integer);
    for (const char* c : {"QUANTIDADE", "VALOR", "TOTAL", "PERCENTUAL_COMISSAO"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("REGISTRO_SELECIONADO"), T::VarChar, 1);
    l.addField(QStringLiteral("ALIQUOTA_IPI"), T::Double);
    l.open();
}

void ListaImportacaoControleInterno::Limpar()
{
    lista->setFilter({});
    lista->emptyTable();
}

QString ListaImportacaoControleInterno::FiltrarPorNumero(int numero)
{
    tr_.ensureActive();
    db::Query c(tr_, QStringLiteral("SELECT NUMERO FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"));
    c.setInt(QStringLiteral("E"), empresa_);
    c.setInt(QStringLiteral("N"), numero);
    c.open();
    if (c.isEmpty())
        return kMsgControleInternoInexistente;
    lerItens(QStringLiteral("C.NUMERO = :N"), {{QStringLiteral("N"), numero}});
    return {};
}

QString ListaImportacaoControleInterno::FiltrarPorPeriodo(const QDate& inicial, const QDate& final_, int cliente)
{
    const QString recusa = importacao::VerificarFiltroPeriodo(tr_, empresa_, inicial, final_, cliente);
    if (!recusa.isEmpty())
        return recusa;
    // The upper bound is exclusive: with DF at 1 April, a document of 31 March is found and one of
    // 1 April is not.
    lerItens(QStringLiteral("C.CLIENTE = :C AND C.EMISSAO >= :DI AND C.EMISSAO < :DF"),
             importacao::ParametrosFiltroPeriodo(inicial, final_, cliente));
    return {};
}

// filtro is joined to the SQL as text, so it may hold only fixed conditions, with their values
// passed through parametros. E is already taken by the company.
void ListaImportacaoControleInterno::lerItens(const QString& filtro, const QList<QPair<QString, QVariant>>& parametros)
{
    Limpar();
    db::Query q(tr_, QStringLiteral(
        "SELECT I.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO, I.UNIDADE, I.LOTE, I.QUANTIDADE, I.VALOR, I.TOTAL,"
        " I.PERCENTUAL_COMISSAO, PR.IPI FROM CONTROLE_INTERNO C"
        " LEFT OUTER JOIN IT_CONTROLE_INTERNO I ON (I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO)"
        " LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = C.EMPRESA AND PR.CADASTRO = I.PRODUTO)"
        " WHERE C.EMPRESA = :E AND ") + filtro + QStringLiteral(" ORDER BY I.DESCRICAO"));
    q.setInt(QStringLiteral("E"), empresa_);
    for (const auto& [nome, valor] : parametros)
        q.setValue(nome, valor);
    q.open();
    auto r = [&q](int i, int casas) { return os::roundHalfAway(q.field(i).asDouble(), casas); };
    // Quantities keep three decimals, values and percentages two (0.125 becomes 0.13). The "2" is
    // the mark of a chosen row.
    for (; !q.eof(); q.next())
        lista->appendRecord({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asInt(), q.field(3).asString(),
                             q.field(4).asString(), q.field(5).value(), r(6, 3), r(7, 2), r(8, 2), r(9, 2),
                             QStringLiteral("2"), r(10, 2)});
    lista->first();
}

void ListaImportacaoControleInterno::AlternarMarca(int linha) { importacao::AlternarMarcaRegistro(*lista, linha); }

void ListaImportacaoControleInterno::MarcarTodos(bool marcar) { importacao::MarcarTodosRegistros(*lista, marcar); }

bool ListaImportacaoControleInterno::Importar()
{
    if (!importacao::ExisteRegistroMarcado(*lista))
        return false;
    importacao::EntregarSelecao(lista);
    // The handed-back rows are no longer the picker's.
    criarLista();
    return true;
}
