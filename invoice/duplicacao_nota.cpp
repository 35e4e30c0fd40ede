/*
 * Builds a new invoice from a stored one: source rows become column-to-value maps, the columns
 * that must not travel are dropped, and the rest is written under a new key. DuplicarNota drives
 * the work in a fixed order: read the source header, check its products, reset the invoice object,
 * save the new header, then copy items, services and references. The source is addressed by its
 * own series and number throughout, because after the reset the invoice object stands for the
 * copy. Reads and writes share the transaction n.trnota, and the explicit commit here comes after
 * the last reference row.
 */
#include "invoice/duplicacao_nota.h"

#include "frames/linha_mapa.h"
#include "invoice/itens_nota.h"
#include "invoice/registro_nota.h"
#include "invoice/servicos_nota.h"
#include "platform/db/query.h"
#include "services/mensagens.h"

#include <initializer_list>

namespace duplicacao_nota {

namespace {

// Lookups in the set are case-sensitive, so the names must be spelled exactly as the keys of the
// row maps. A name given twice is held once.
QSet<QString> conjuntoDuplicacao(std::initializer_list<const char*> nomes)
{
    QSet<QString> s;
    for (const char* n : nomes)
        s.insert(QString::fromLatin1(n));
    return s;
}

// The SEQ of each row of a part of the source, in order.
QList<int> sequenciasOrigem(db::Transaction& tr, const char* tabela, int empresa, int serie, int numero)
{
    // A table name cannot be bound as a parameter, so it is put into the text; the callers here
    // pass fixed literals. The key values are bound.
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM %1 WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N ORDER BY SEQ")
                        .arg(QString::fromLatin1(tabela)));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    // The numbers are collected before the caller copies anything, so its loop does not walk an
    // open query on the table that the saves insert into.
    QList<int> seqs;
    for (; !q.eof(); q.next())
        seqs << q.field(0).asInt();
    return seqs;
}

// The stored columns of a table, from the database's catalogue.
QStringList colunasTabela(db::Transaction& tr, const QString& tabela)
{
    // The catalogue pads names with blanks. TRIM removes them, so that the names match the
    // exclusion sets and can serve as parameter names.
    db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                   "ORDER BY RDB$FIELD_POSITION"));
    q.setString(QStringLiteral("T"), tabela);
    q.open();
    QStringList colunas;
    for (; !q.eof(); q.next())
        colunas << q.field(0).asString();
    return colunas;
}

// The first item or service of the source whose product is no longer
// registered, as the message that names it; empty when every one is.
QString produtoAusenteOrigem(db::Transaction& tr, int empresa, int serie, int numero)
{
    struct Parte {
        const char* tabela;
        const char* produto;
        const char* descricao;
        const char* rotulo;
    };
    // Items are checked before services, so an invoice lacking both a product and a service is
    // told of the product. The labels hold accented letters and are decoded as UTF-8, unlike the
    // plain column names.
    for (const Parte& parte : {Parte{"IT_NOTA", "PRODUTO", "DESCRICAO", "O Produto "},
                               Parte{"IT_NOTA_SERVICO", "SERVICO", "DESCRICAO_SERVICO", "O Serviço "}}) {
        // A row without a product also counts as missing: comparing with null finds no PRODUTO
        // row, so NOT EXISTS holds, and COALESCE shows the code as 0. The message then starts "O
        // Produto 0 - ".
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 COALESCE(I.%2, 0), I.%3 FROM %1 I WHERE I.EMPRESA = :E AND "
                                       "I.SERIE = :S AND I.NUMERO = :N AND NOT EXISTS (SELECT 1 FROM PRODUTO P "
                                       "WHERE P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.%2) ORDER BY I.SEQ")
                            .arg(QString::fromLatin1(parte.tabela), QString::fromLatin1(parte.produto),
                                 QString::fromLatin1(parte.descricao)));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("S"), serie);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        if (!q.isEmpty())
            return QString::fromUtf8(parte.rotulo) + q.field(0).asString() + QStringLiteral(" - ") +
                   q.field(1).asString().trimmed() +
                   QStringLiteral(" da Nota Fiscal não está mais cadastrado. A Nota Fiscal não foi duplicada. "
                                  "Verifique...");
    }
    return QString();
}

// The result is false in every case, so a caller can tell the user and stop in one return
// statement. An empty message stops silently, for a save that refused without giving a reason.
bool avisarRecusa(const QString& mensagem)
{
    if (!mensagem.isEmpty())
        MensagemAtencao(mensagem);
    return false;
}

} // namespace

// A column listed here is not blanked in the copy. It is not assigned at all, so the new invoice
// keeps what Limpar or the save gives it. The set is built on the first call and lives until the
// program ends, which keeps the returned reference valid.
const QSet<QString>& ExclusoesCabecalho()
{
    static const QSet<QString> s = [] {
        QSet<QString> e = conjuntoDuplicacao(
            {"EMPRESA", "SERIE", "NUMERO", "CODIGO_NUMERICO", "NSU_NOTA_FISCAL", "STATUS", "STATUS_FATURAMENTO",
             "IDENTIFICACAO_XML", "IDENTIFICACAO_XML_COMPLEMENTAR", "ARQUIVO_XML", "PROTOCOLO_ENVIO_NFE",
             "PROTOCOLO_CANCELA_NFE", "PROTOCOLO_INUTILIZACAO_NFE", "MOTIVO_CANCELAMENTO", "MOTIVO_CANCELAMENTO_NFE",
             "SITUACAO_DOCUMENTO_FISCAL", "ENVIO_EMAIL_NFE", "QUANTIDADE", "ENDERECO_COMPLETO_CLIENTE",
             "TIPO_IE_DESCRICAO",
             // The copy is an invoice of today, modelled, batched and in
             // contingency as a new one is.
             "EMISSAO", "DATA_SAIDA", "HORA_SAIDA", "MODELO_DOCUMENTO_FISCAL", "LOTE_NFE", "FORMA_EMISSAO_NFE",
             "DATA_ENTRADA_NFE_SCAN", "JUSTIFICATIVA_NFE_SCAN",
             // The service totals, built again by the copied services' saves.
             "BASE_ISS", "VALOR_ISS", "TOTAL_SERVICO"});
        // The item totals, built again by the copied items' saves.
        for (const char* c : itens_nota::colunasTotais())
            e.insert(QString::fromLatin1(c));
        return e;
    }();
    return s;
}

// SEQ is not in the set, so the map handed to the item save still carries the sequence of the
// source item.
const QSet<QString>& ExclusoesItem()
{
    // The links to the orders, internal-control documents and remittance
    // entries billed stay behind so that nothing is billed twice; the
    // customer's order number and item too.
    static const QSet<QString> s =
        conjuntoDuplicacao({"EMPRESA", "SERIE", "NUMERO", "NUMERO_PEDIDO", "SEQ_PEDIDO", "PEDIDO_NUMERO", "PEDIDO_SEQ",
                            "NUMERO_PEDIDO_VENDA", "SEQ_PEDIDO_VENDA", "NUMERO_CONTROLE_INTERNO",
                            "SEQ_CONTROLE_INTERNO", "NUMERO_NOTA_COMPRA", "SEQ_NOTA_COMPRA"});
    return s;
}

// As with the items, the order links stay behind and SEQ travels with the row.
const QSet<QString>& ExclusoesServico()
{
    static const QSet<QString> s = conjuntoDuplicacao({"EMPRESA", "SERIE", "NUMERO", "PEDIDO_NUMERO", "PEDIDO_SEQ"});
    return s;
}

// Just the key of the owning invoice is dropped. DuplicarNota puts the new key in its place before
// the insert, so the two must be changed together.
const QSet<QString>& ExclusoesReferencia()
{
    static const QSet<QString> s = conjuntoDuplicacao({"EMPRESA", "SERIE", "NUMERO"});
    return s;
}

// Null and blank values are left out rather than copied as empty, so they cannot overwrite a
// default already set in the new header. With NUMERO excluded, a row of NUMERO 10, PLACA "  ",
// VOLUME 3 and LAST_VOLUME 3 gives a map holding just VOLUME 3.
QVariantMap CopiarLinha(const QVariantMap& origem, const QSet<QString>& exclusoes)
{
    QVariantMap copia;
    for (auto it = origem.cbegin(); it != origem.cend(); ++it) {
        const QString& coluna = it.key();
        if (exclusoes.contains(coluna) || coluna.startsWith(QLatin1String("LAST_")) || it.value().isNull())
            continue;
        // The blank test is for text alone, so a numeric zero is still copied. Text that passes
        // keeps its surrounding blanks.
        if (it.value().typeId() == QMetaType::QString && it.value().toString().trimmed().isEmpty())
            continue;
        copia.insert(coluna, it.value());
    }
    return copia;
}

bool DuplicarNota(NotaFiscalVenda& n, int serieOrigem, int numeroOrigem,
                  const std::function<bool(const QString&)>& confirmar)
{
    const int empresa = n.empresa();
    n.trnota.ensureActive();
    std::optional<QVariantMap> cabecalho;
    {
        // One list both builds the SELECT and names the keys of the map. The block ends the query
        // before Limpar and the saves run; the header lives on in cabecalho.
        const QStringList colunas = registro_nota::nomesColunas();
        db::Query q(n.trnota, QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N")
                                  .arg(colunas.join(QStringLiteral(", "))));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("S"), serieOrigem);
        q.setInt(QStringLiteral("N"), numeroOrigem);
        q.open();
        if (!q.isEmpty())
            cabecalho = LinhaComoMapa(q, colunas);
    }
    if (!cabecalho)
        return avisarRecusa(QStringLiteral("Nota Fiscal não Encontrada. Verifique..."));
    // An item whose product is gone would be refused half way through the
    // copy: nothing is written then.
    if (const QString ausente = produtoAusenteOrigem(n.trnota, empresa, serieOrigem, numeroOrigem); !ausente.isEmpty())
        return avisarRecusa(ausente);

    // The new invoice: its number, date and status from "Limpar", the rest
    // from the source where the source holds a value.
    n.Limpar();
    const QVariantMap copia = CopiarLinha(*cabecalho, ExclusoesCabecalho());
    for (auto it = copia.cbegin(); it != copia.cend(); ++it)
        if (n.query1.hasField(it.key()))
            n.query1.field(it.key()).setValue(it.value());
    // Leaving the column out of the copy would keep whatever Limpar put there, so it is set to
    // null explicitly.
    n.query1.field(QStringLiteral("HORA_SAIDA")).setNull();
    if (!n.Gravar(false))
        return false;
    // Read after the save, so that the items, services and references go under the key the new
    // header was saved with.
    const int serie = n.serie();
    const int numero = n.query1.field(QStringLiteral("NUMERO")).asInt();

    const auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    for (int seq : sequenciasOrigem(n.trnota, "IT_NOTA", empresa, serieOrigem, numeroOrigem)) {
        const auto origem = itens_nota::LerItemNota(n.trnota, empresa, serieOrigem, numeroOrigem, seq);
        if (!origem)
            continue;
        QVariantMap item = CopiarLinha(*origem, ExclusoesItem());
        const auto r = itens_nota::GravarItemNota(n.trnota, empresa, serie, numero, item, pi, confirmar);
        // Warnings are shown before the result is tested, so the user sees them even when the item
        // is refused.
        for (const QString& aviso : r.avisos)
            MensagemAtencao(aviso);
        if (!r.gravado) {
            // Refusing the third of five items leaves two on the new invoice. The header is read
            // again before stopping because n must follow what the saves have stored.
            n.RelerCabecalho();
            return avisarRecusa(r.recusa ? r.recusa->mensagem : QString());
        }
    }
    for (int seq : sequenciasOrigem(n.trnota, "IT_NOTA_SERVICO", empresa, serieOrigem, numeroOrigem)) {
        const auto origem = servicos_nota::LerServicoNota(n.trnota, empresa, serieOrigem, numeroOrigem, seq);
        if (!origem)
            continue;
        QVariantMap servico = CopiarLinha(*origem, ExclusoesServico());
        const auto r = servicos_nota::GravarServicoNota(n.trnota, empresa, serie, numero, servico);
        if (!r.gravado) {
            n.RelerCabecalho();
            return avisarRecusa(r.mensagem);
        }
    }

    // The referenced documents, row by row as stored.
    const QStringList colunasReferencia = colunasTabela(n.trnota, QStringLiteral("IT_NOTA_REFERENCIADA"));
    {
        // The column list comes from the catalogue, so a column added to the table is copied
        // without a change here.
        db::Query origem(n.trnota, QStringLiteral("SELECT %1 FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E AND "
                                                  "SERIE = :S AND NUMERO = :N ORDER BY SEQ")
                                       .arg(colunasReferencia.join(QStringLiteral(", "))));
        origem.setInt(QStringLiteral("E"), empresa);
        origem.setInt(QStringLiteral("S"), serieOrigem);
        origem.setInt(QStringLiteral("N"), numeroOrigem);
        origem.open();
        for (; !origem.eof(); origem.next()) {
            QVariantMap linha = CopiarLinha(LinhaComoMapa(origem, colunasReferencia), ExclusoesReferencia());
            linha.insert(QStringLiteral("EMPRESA"), empresa);
            linha.insert(QStringLiteral("SERIE"), serie);
            linha.insert(QStringLiteral("NUMERO"), numero);
            QStringList nomes, parametros;
            // Names and parameters are filled in one pass, so they pair by position: EMPRESA,
            // NUMERO, SEQ and SERIE give :EMPRESA, :NUMERO, :SEQ and :SERIE.
            for (auto it = linha.cbegin(); it != linha.cend(); ++it) {
                nomes << it.key();
                parametros << QLatin1Char(':') + it.key();
            }
            // The statement is built for each row, since CopiarLinha drops null and blank columns
            // and two rows may keep different ones.
            db::Query ins(n.trnota, QStringLiteral("INSERT INTO IT_NOTA_REFERENCIADA (%1) VALUES (%2)")
                                        .arg(nomes.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
            for (auto it = linha.cbegin(); it != linha.cend(); ++it)
                ins.setValue(it.key(), it.value());
            ins.execute();
        }
    }
    n.trnota.commitRetaining();
    n.RelerCabecalho();
    return true;
}

} // namespace duplicacao_nota
