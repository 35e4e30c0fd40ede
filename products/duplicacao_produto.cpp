/*
 * Copies a product in three ways: as a duplicate under a new code, as an in-process twin linked to
 * its source, and as same-code copies in the sister companies. Each way reads the source row of
 * EmpresaAtual into a hash of column to value, reshapes that hash, writes it back as SQL built
 * from its keys, and then copies the detail tables named in a list. The duplicate and the twin run
 * in the screen's transaction, which the screen functions commit at the end, while the sister
 * copies open one transaction per company. Deletion follows the same table lists inside the
 * caller's transaction.
 */
#include "products/duplicacao_produto.h"
#include "services/numeracao.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "products/copia_item.h"
#include "products/ucad_produto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QHash>
#include <QVariant>

namespace {

using LinhaProduto = QHash<QString, QVariant>;

// These columns go into a duplicate unchanged. A PRODUTO column absent from this list, the
// rounding lists and the values set later is left out of the INSERT, so a new column that
// duplicates should carry must be added here. IDENTIDADE_ITEM is not listed, so a duplicate does
// not take over the identity by which sister copies are recognised.
const QStringList colunasDuplicadasComoEstao{
    QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"), QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO"),
    QStringLiteral("REFERENCIA"), QStringLiteral("TRIBUTO"), QStringLiteral("CONTROLA_ESTOQUE"),
    QStringLiteral("INATIVO"), QStringLiteral("CONTROLA_LOTE"), QStringLiteral("LEGISLACAO"),
    QStringLiteral("DATA_ALTERACAO_COMPOSICAO"), QStringLiteral("GERA_PROGRAMACAO_LOTE"),
    QStringLiteral("DATA_ALTERACAO_PRECO_VENDA"), QStringLiteral("GRADE_PRODUTO"),
    QStringLiteral("NAO_IMPRIMIR_ETIQUETA"), QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("CEST"),
    QStringLiteral("PLANO_CONTAS"), QStringLiteral("CODIGO_NCM"), QStringLiteral("NATUREZA_OPERACAO"),
    QStringLiteral("TRIBUTO_PIS"), QStringLiteral("TRIBUTO_COFINS"), QStringLiteral("CLASSIFICACAO_PRODUTO"),
    QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"), QStringLiteral("ESPESSURA_TECNICA"), QStringLiteral("TRIBUTO_IPI"),
    QStringLiteral("OBSERVACAO_FATURAMENTO_PRODUTO"), QStringLiteral("USA_ALIQUOTA_DIFERENCIADA"),
    QStringLiteral("IMPORTADO_SEM_SIMILAR_NACIONAL"), QStringLiteral("VEICULO"), QStringLiteral("TAMANHO_CHAPA"),
    QStringLiteral("TAMANHO_PLACA"), QStringLiteral("DETALHAMENTO")};
// The in-process twin takes them less the stock switch, the state and the
// sheet sizes (its own values are fixed).
const QStringList colunasEmProcessoComoEstao = [] {
    // Built from the list above, so that list must stay declared first: within one source file
    // these constants are initialised from top to bottom. A column added there reaches the twin
    // too unless it is also named here.
    QStringList c = colunasDuplicadasComoEstao;
    for (const char* fora : {"CONTROLA_ESTOQUE", "INATIVO", "CEST", "TAMANHO_CHAPA", "TAMANHO_PLACA"})
        c.removeAll(QString::fromLatin1(fora));
    return c;
}();

// Rounded to two decimals on the way into the new row. A column should stand in one of the lists
// only, because linhaNovaProduto fills the row list by list and a later insert replaces an earlier
// one.
const QStringList colunasDuasCasas{QStringLiteral("IPI"), QStringLiteral("PRECO_VENDA"), QStringLiteral("LUCRO"),
                                   QStringLiteral("REDUCAO_ALIQUOTA_07"), QStringLiteral("REDUCAO_ALIQUOTA_12"),
                                   QStringLiteral("REDUCAO_ALIQUOTA_17"), QStringLiteral("PRECO_MINIMO"),
                                   QStringLiteral("PRECO_MAXIMO"), QStringLiteral("INTERVALO"),
                                   QStringLiteral("PERCENTUAL_COMISSAO"), QStringLiteral("ISS")};
const QStringList colunasTresCasas{QStringLiteral("PRECO_CUSTO"), QStringLiteral("PESO_BRUTO"),
                                   QStringLiteral("PESO_LIQUIDO"), QStringLiteral("CUBAGEM"),
                                   QStringLiteral("PESO_METRO_CUBICO")};
const QStringList colunasCincoCasas{QStringLiteral("VOLUME"), QStringLiteral("PESO_PRODUCAO")};

// Reads the whole row with SELECT *, so the hash follows the table's current columns. A missing
// product gives an empty hash, which the callers test with isEmpty() before doing anything else.
LinhaProduto lerLinhaProduto(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    LinhaProduto linha;
    if (q.isEmpty())
        return linha;
    for (int i = 0; i < q.fieldCount(); ++i)
        linha.insert(q.fieldDef(i).name, q.field(i).value());
    return linha;
}

QVariant arredondadoDuplicacao(const QVariant& valor, int casas)
{
    if (valor.isNull())
        return QVariant();
    // Halves go away from zero: 0.125 with 2 places becomes 0.13, and -0.125 becomes -0.13.
    return os::roundHalfAway(valor.toDouble(), casas);
}

// The new row: the columns listed as they are, the numbers rounded, the
// fixed values; every other column stays empty.
LinhaProduto linhaNovaProduto(const LinhaProduto& origem, const QStringList& comoEstao)
{
    // The result is not ready to insert: EMPRESA, CADASTRO and SALDO are missing, and each caller
    // adds them. A listed column that the source hash lacks comes out of value() as an empty
    // QVariant, so it is written as null.
    LinhaProduto nova;
    for (const QString& c : comoEstao)
        nova.insert(c, origem.value(c));
    for (const QString& c : colunasDuasCasas)
        nova.insert(c, arredondadoDuplicacao(origem.value(c), 2));
    for (const QString& c : colunasTresCasas)
        nova.insert(c, arredondadoDuplicacao(origem.value(c), 3));
    for (const QString& c : colunasCincoCasas)
        nova.insert(c, arredondadoDuplicacao(origem.value(c), 5));
    // Set after the lists and taken from no source value, so each duplicate and twin gets these
    // three values whatever the source product holds.
    nova.insert(QStringLiteral("TIPO_PRODUTO"), QStringLiteral("2"));
    nova.insert(QStringLiteral("TIPO_MATERIA_PRIMA"), QStringLiteral("1"));
    nova.insert(QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Primário"));
    return nova;
}

// Column names come from the program's lists or the catalogue, never from input.
void inserirLinhaProduto(db::Transaction& tr, const LinhaProduto& linha)
{
    // Names and placeholders are collected in the same pass, so the nth column matches the nth
    // parameter although a hash has no fixed order. For a row with EMPRESA and CADASTRO the text
    // reads "(EMPRESA, CADASTRO) VALUES (:EMPRESA, :CADASTRO)", in whichever order the hash yields
    // them.
    QStringList colunas, parametros;
    for (auto it = linha.begin(); it != linha.end(); ++it) {
        colunas << it.key();
        parametros << QLatin1Char(':') + it.key();
    }
    db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO (%1) VALUES (%2)")
                        .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    // Binding is by name, so each key must be exactly the placeholder written above. The hash must
    // not be empty, or the statement would have no columns.
    for (auto it = linha.begin(); it != linha.end(); ++it)
        q.setValue(it.key(), it.value());
    q.execute();
}

// Lists a detail table's columns from the database catalogue, so a column added to the table is
// copied without a change here. EMPRESA and PRODUTO are left out because CopiarDetalhesProduto
// writes them itself with the destination's values, and naming them again would repeat them in the
// INSERT.
QStringList colunasDetalheProduto(db::Transaction& tr, const QString& tabela)
{
    QStringList colunas;
    for (const db::ColumnInfo& c : tr.database().columns(tabela))
        if (c.name != QLatin1String("EMPRESA") && c.name != QLatin1String("PRODUTO"))
            colunas << c.name;
    return colunas;
}

int parsisInteiroEmpresa(db::Transaction& tr, int empresa, const char* coluna)
{
    db::Query q(tr, QStringLiteral("SELECT %1 FROM PARSIS WHERE EMPRESA = :EMPRESA").arg(QString::fromLatin1(coluna)));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt();
}

// Tests for the row without loading it; recarregarProdutoTela uses it to decide between reloading
// and clearing the screen.
bool produtoExisteEmpresa(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    return !q.isEmpty();
}

// ---- Sister companies ----

void gravarProdutoNaEmpresa(db::Transaction& tr, const LinhaProduto& origem, const EmpresaIrma& irma, bool existe)
{
    // Works on a copy of the source row, because CopiarProdutoEmpresas passes the same row for
    // each sister company and the removals below depend on the company.
    LinhaProduto linha = origem;
    // The link holds the code of a twin created in the source company, and that code may be
    // another item in the sister company. Leaving the column out means an update keeps whatever
    // link the sister's row already has.
    linha.remove(QStringLiteral("PRODUTO_EM_PROCESSO"));
    // Each company keeps what its own movements computed (a new copy starts
    // at the defaults).
    linha.removeIf([](const LinhaProduto::iterator it) { return ColunaPropriaDaEmpresa(it.key()); });
    // CADASTRO stays as read: a sister copy lives under the same code as its source, and only the
    // company changes.
    linha.insert(QStringLiteral("EMPRESA"), irma.empresa);
    // For a tax regime that CopiaSemIpi accepts, the IPI columns are written as null instead of
    // being skipped, so an update also clears values that an earlier copy left there.
    if (CopiaSemIpi(irma.regimeTributario))
        for (const QString& c : ColunasIpiCopiaItem())
            linha.insert(c, QVariant());
    if (!existe) {
        // Inserted after the company-owned columns were removed, so a new copy starts at zero
        // rather than with the source company's balance.
        linha.insert(QStringLiteral("SALDO"), 0.0);
        inserirLinhaProduto(tr, linha);
        return;
    }
    // The key columns stay out of the SET list and appear in the WHERE clause alone. Their values
    // are still in the hash, so the binding loop below fills both the assignments and the key.
    QStringList atribuicoes;
    for (auto it = linha.begin(); it != linha.end(); ++it)
        if (it.key() != QLatin1String("EMPRESA") && it.key() != QLatin1String("CADASTRO"))
            atribuicoes << it.key() + QStringLiteral(" = :") + it.key();
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(atribuicoes.join(QStringLiteral(", "))));
    for (auto it = linha.begin(); it != linha.end(); ++it)
        q.setValue(it.key(), it.value());
    q.execute();
}

// Each row of the product's table written into the company by its key; the
// bar codes keep the balance the company already has under each code.
void gravarDetalheNaEmpresa(db::Transaction& tr, const QString& tabela, int codigo, int empresa)
{
    // The primary key goes into the MATCHING clause, which decides between update and insert. With
    // EMPRESA replaced by the target company, a key that includes EMPRESA finds the target's row
    // and not the source's.
    const QStringList chave = tr.database().primaryKey(tabela);
    db::Query origem(tr, QStringLiteral("SELECT * FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO").arg(tabela));
    origem.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    origem.setInt(QStringLiteral("PRODUTO"), codigo);
    origem.open();
    const bool codigosBarra = tabela == QLatin1String("PRODUTO_CODIGO_BARRA");
    // One statement is built per source row, because the bar code balance has to be looked up for
    // each code.
    for (; !origem.eof(); origem.next()) {
        QStringList colunas, parametros;
        QList<QPair<QString, QVariant>> valores;
        for (int i = 0; i < origem.fieldCount(); ++i) {
            const QString coluna = origem.fieldDef(i).name;
            // EMPRESA is the one column replaced in all tables; PRODUTO needs no change because
            // both companies use the same code.
            QVariant valor = coluna == QLatin1String("EMPRESA") ? QVariant(empresa) : origem.field(i).value();
            if (codigosBarra && coluna == QLatin1String("SALDO")) {
                // SALDO cannot simply be left out of the upsert, since a newly inserted row needs
                // a starting value. The target's own figure is therefore read first and written
                // back.
                db::Query saldo(tr, QStringLiteral("SELECT SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                                   "AND PRODUTO = :PRODUTO AND CODIGO_BARRA = :CODIGO_BARRA"));
                saldo.setInt(QStringLiteral("EMPRESA"), empresa);
                saldo.setInt(QStringLiteral("PRODUTO"), codigo);
                saldo.setValue(QStringLiteral("CODIGO_BARRA"), origem.field(QStringLiteral("CODIGO_BARRA")).value());
                saldo.open();
                // With a source balance of 50 and a target balance of 12 for the same bar code, 12
                // is written. A code the target does not have yet, or one with a null balance,
                // gets 0.
                valor = saldo.isEmpty() || saldo.field(0).isNull() ? 0.0 : saldo.field(0).asDouble();
            }
            colunas << coluna;
            parametros << QLatin1Char(':') + coluna;
            valores.append({coluna, valor});
        }
        // All four placeholders are filled by a single arg() call, so text that has been put in is
        // not searched again for placeholders.
        db::Query grava(tr, QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                                .arg(tabela, colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", ")),
                                     chave.join(QStringLiteral(", "))));
        for (const auto& [coluna, valor] : valores)
            grava.setValue(coluna, valor);
        grava.execute();
    }
}

// The order matters: TabelasCopiaEmpresasProduto takes the first ten names by position, which
// leaves PRODUTO_EMBALAGEM, PRODUTO_DESENHO and PRODUTO_UNIDADE_COMPRA out of the sister copies. A
// table inserted among the first ten would push PRODUTO_TEMPO_SETOR out of that range. Deletion
// walks the whole list.
const QStringList todasTabelasDetalheProduto{
    QStringLiteral("PRODUTO_CODIGO_BARRA"), QStringLiteral("PRODUTO_DESCRICAO"),
    QStringLiteral("PRODUTO_COMPOSICAO"), QStringLiteral("PRODUTO_CORES"),
    QStringLiteral("PRODUTO_GRADE_FORNECEDOR"), QStringLiteral("PRODUTO_PROCESSOS"),
    QStringLiteral("PRODUTO_SERVICO_TERCERIALIZADO"), QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"),
    QStringLiteral("PRODUTO_TEMPO_CENTRO_CUSTO"), QStringLiteral("PRODUTO_TEMPO_SETOR"),
    QStringLiteral("PRODUTO_EMBALAGEM"), QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("PRODUTO_UNIDADE_COMPRA")};

QString listaEmpresasDuplicacao(const QList<int>& empresas)
{
    QStringList nomes;
    for (int e : empresas)
        nomes << QString::number(e);
    return nomes.join(QStringLiteral(", "));
}

bool duplicaCadastroProduto()
{
    return ParametroAtivo(QStringLiteral("DUPLICA_CADASTRO_PRODUTO"));
}

// The screen reloads the product shown, dropping what was not saved; false
// (the screen cleared, the user told) when it no longer exists.
bool recarregarProdutoTela(Tfrmcad_produto& tela, int codigo)
{
    // Leaves edit mode before the row is loaded again. This also happens when the user later
    // answers no to the copy, since both screen actions reload before they ask.
    if (tela.query1->isEditing())
        tela.query1->cancel();
    // A code of 0 is what the callers pass when the screen's query is not active; it goes straight
    // to the warning without a query.
    if (codigo > 0 && produtoExisteEmpresa(*tela.trquery1, EmpresaAtual, codigo)) {
        tela.carregar(codigo);
        return true;
    }
    MensagemAtencao(QStringLiteral("Produto não Informado ou Inexistente. Verifique..."));
    tela.limpar();
    return false;
}

// The copy is said made only once committed; a commit that fails takes
// the copy back, so no later save of the screen stores it unsaid.
void confirmarCopia(Tfrmcad_produto& tela)
{
    try {
        // The retaining commit keeps the screen's transaction in use, so the form can load the new
        // product through it straight afterwards.
        tela.trquery1->commitRetaining();
    } catch (...) {
        // A failed commit may already have ended the transaction, so it is rolled back only while
        // still active. The original exception is then rethrown, which keeps the callers from
        // reaching their success message.
        if (tela.trquery1->isActive())
            tela.trquery1->rollbackRetaining();
        throw;
    }
}

// The screen works in the current company: a copy made in another one is
// not loaded there.
void mostrarProdutoCopiado(Tfrmcad_produto& tela, int empresa, int codigo)
{
    // Clearing comes before the company test, so after a copy into another company the user is
    // left with an empty form and not with the source product.
    tela.limpar();
    if (empresa != EmpresaAtual)
        return;
    tela.carregar(codigo);
    FocarNaPagina(tela.edtdescricao);
}

} // namespace

// The duplicate's tables, and the base from which the twin's list is derived. Names are written in
// this order by CopiarDetalhesProduto.
const QStringList& TabelasDuplicacaoProduto()
{
    static const QStringList t{QStringLiteral("PRODUTO_EMBALAGEM"), QStringLiteral("PRODUTO_COMPOSICAO"),
                               QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"),
                               QStringLiteral("PRODUTO_SERVICO_TERCERIALIZADO"),
                               QStringLiteral("PRODUTO_TEMPO_CENTRO_CUSTO"), QStringLiteral("PRODUTO_TEMPO_SETOR"),
                               QStringLiteral("PRODUTO_PROCESSOS")};
    return t;
}

const QStringList& TabelasProdutoEmProcesso()
{
    // Derived from the duplicate's seven tables by removing one, so a table added there is copied
    // to the twin as well.
    static const QStringList t = [] {
        QStringList l = TabelasDuplicacaoProduto();
        l.removeAll(QStringLiteral("PRODUTO_TEMPO_SETOR"));
        return l;
    }();
    return t;
}

const QStringList& TabelasCopiaEmpresasProduto()
{
    // Positions 0 to 9 of the full list, from PRODUTO_CODIGO_BARRA to PRODUTO_TEMPO_SETOR.
    static const QStringList t = todasTabelasDetalheProduto.mid(0, 10);
    return t;
}

int ProximoCodigoItemEmpresa(db::Transaction& tr, int empresa)
{
    return ProximoCodigoItem(tr, empresa);
}

namespace {

// A new product under the company's next code, past one another station
// takes meanwhile; what a refused try wrote goes with it.
int gravarComCodigoLivre(db::Transaction& tr, int empresa, const std::function<void(int)>& gravar)
{
    // Names the table and the column whose number is being sought. The callback that supplies the
    // next code asks again through the same transaction, and it captures by reference, which holds
    // because it is used within this call.
    NumeracaoLivre n(QStringLiteral("PRODUTO"), QStringLiteral("CADASTRO"));
    n.registro = QStringLiteral("Produto");
    n.proximo = [&] { return ProximoCodigoItemEmpresa(tr, empresa); };
    // The gravar callback may run again with another number after a refused try. It must therefore
    // derive everything from the number it receives and keep nothing from an earlier run, which is
    // why both callers build their row inside it.
    return GravarComNumeroLivre(tr, n, 0, gravar);
}

} // namespace

// The rows are copied inside the database, one statement per table, and a source without rows in a
// table copies none. The destination pair must differ from the source pair, in company or in code.
// Nothing is committed here.
void CopiarDetalhesProduto(db::Transaction& tr, const QStringList& tabelas, int empresaOrigem, int origem,
                           int empresaDestino, int destino)
{
    for (const QString& tabela : tabelas) {
        const QString colunas = colunasDetalheProduto(tr, tabela).join(QStringLiteral(", "));
        // The column list appears twice through the same placeholder, so the inserted and the
        // selected columns keep the same order. The two destination values stand in the first two
        // positions to match EMPRESA and PRODUTO.
        db::Query q(tr, QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO, %2) SELECT :EMPRESA_DESTINO, :DESTINO, %2 "
                                       "FROM %1 WHERE EMPRESA = :EMPRESA_ORIGEM AND PRODUTO = :ORIGEM")
                            .arg(tabela, colunas));
        q.setInt(QStringLiteral("EMPRESA_DESTINO"), empresaDestino);
        q.setInt(QStringLiteral("DESTINO"), destino);
        q.setInt(QStringLiteral("EMPRESA_ORIGEM"), empresaOrigem);
        q.setInt(QStringLiteral("ORIGEM"), origem);
        q.execute();
    }
}

int DuplicarProdutoManual(db::Transaction& tr, int codigo, int empresaDestino)
{
    // The source is read once, before a number is sought, and comes from the current company even
    // when the destination is another one. Without a source row the function answers 0 and writes
    // nothing.
    const LinhaProduto origem = lerLinhaProduto(tr, EmpresaAtual, codigo);
    if (origem.isEmpty())
        return 0;
    return gravarComCodigoLivre(tr, empresaDestino, [&](int novo) {
        LinhaProduto linha = linhaNovaProduto(origem, colunasDuplicadasComoEstao);
        linha.insert(QStringLiteral("EMPRESA"), empresaDestino);
        linha.insert(QStringLiteral("CADASTRO"), novo);
        // A duplicate starts without stock.
        linha.insert(QStringLiteral("SALDO"), 0.0);
        // The product row goes in before its detail rows, so these are written under a code that
        // already exists.
        inserirLinhaProduto(tr, linha);
        CopiarDetalhesProduto(tr, TabelasDuplicacaoProduto(), EmpresaAtual, codigo, empresaDestino, novo);
    });
}

// The suffix has 14 characters, so a description of up to 106 keeps it whole. One of 115
// characters leaves room for five, " - EM", and one of 120 or more shows no suffix at all.
QString DescricaoProdutoEmProcesso(const QString& descricao)
{
    // The column holds 120 characters: a long description cuts the suffix.
    return (descricao + QStringLiteral(" - EM PROCESSO")).left(120);
}

int CadastrarProdutoEmProcesso(db::Transaction& tr, int codigo)
{
    const LinhaProduto origem = lerLinhaProduto(tr, EmpresaAtual, codigo);
    if (origem.isEmpty())
        return 0;
    return gravarComCodigoLivre(tr, EmpresaAtual, [&](int novo) {
        LinhaProduto linha = linhaNovaProduto(origem, colunasEmProcessoComoEstao);
        linha.insert(QStringLiteral("EMPRESA"), EmpresaAtual);
        linha.insert(QStringLiteral("CADASTRO"), novo);
        // Replaces the source's description, which the column list has already put into the row.
        // The other fixed values here belong to columns that colunasEmProcessoComoEstao leaves
        // out, or that no list carries.
        linha.insert(QStringLiteral("DESCRICAO"),
                     DescricaoProdutoEmProcesso(origem.value(QStringLiteral("DESCRICAO")).toString()));
        linha.insert(QStringLiteral("CONTROLA_ESTOQUE"), QStringLiteral("1"));
        linha.insert(QStringLiteral("SALDO"), 0.0);
        // INATIVO '2' marks the twin as inactive; the count of active companies in
        // DuplicarCadastroProduto reads the same value in PARSIS.
        linha.insert(QStringLiteral("INATIVO"), QStringLiteral("2"));
        linha.insert(QStringLiteral("TIPO_ITEM_PRODUTO"), 3);
        inserirLinhaProduto(tr, linha);
        CopiarDetalhesProduto(tr, TabelasProdutoEmProcesso(), EmpresaAtual, codigo, EmpresaAtual, novo);
        // Linking the source is part of the numbered try, so a refused code takes the link back
        // too and the source cannot end up pointing at a twin that was not stored.
        db::Query liga(tr, QStringLiteral("UPDATE PRODUTO SET PRODUTO_EM_PROCESSO = :NOVO WHERE EMPRESA = :EMPRESA "
                                          "AND CADASTRO = :CADASTRO"));
        liga.setInt(QStringLiteral("NOVO"), novo);
        liga.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        liga.setInt(QStringLiteral("CADASTRO"), codigo);
        liga.execute();
    });
}

ResultadoCopiaEmpresasProduto CopiarProdutoEmpresas(const db::Database& banco, int codigo)
{
    ResultadoCopiaEmpresasProduto r;
    QList<EmpresaIrma> irmas;
    LinhaProduto origem;
    {
        // The sister companies and the source row are read in a short transaction that ends before
        // any writing starts. The main row is thus the same for each company, while the detail
        // rows are read again in each company's own transaction.
        db::Transaction leitura(banco);
        irmas = EmpresasIrmas(leitura, EmpresaAtual);
        origem = lerLinhaProduto(leitura, EmpresaAtual, codigo);
        leitura.commit();
    }
    if (origem.isEmpty())
        return r;
    const QStringList parametrosTransacao = db::readCommittedNoWait();
    for (const EmpresaIrma& irma : irmas) {
        // A transaction per company keeps the results independent: a failure in the third company
        // leaves the first two copies committed, and the loop goes on to the fourth.
        db::Transaction tr(banco, parametrosTransacao);
        try {
            if (!DireitoItemNaEmpresa(tr, irma.empresa, TipoItemCopia::Produto)) {
                r.semDireito << irma.empresa;
                tr.rollback();
                continue;
            }
            // The code alone does not prove that the row is this product's copy, so the identity
            // is compared as well. OutroItem means the code is taken there by a different item,
            // which must not be overwritten.
            const CopiaNaEmpresa estado =
                CopiaItemNaEmpresa(tr, irma.empresa, codigo, origem.value(QStringLiteral("IDENTIDADE_ITEM")));
            if (estado == CopiaNaEmpresa::OutroItem) {
                r.puladas << irma.empresa;
                tr.rollback();
                continue;
            }
            // The write right is tested after the code check, so a company whose code holds
            // another item is reported as skipped and not as lacking the right.
            if (!DireitoItemNaEmpresa(tr, irma.empresa, TipoItemCopia::Produto, UsoEmpresa::Gravacao)) {
                r.semDireito << irma.empresa;
                tr.rollback();
                continue;
            }
            // The state chooses between update and insert. OutroItem has already left the loop, so
            // anything other than Copia here means that the row has to be created.
            gravarProdutoNaEmpresa(tr, origem, irma, estado == CopiaNaEmpresa::Copia);
            for (const QString& tabela : TabelasCopiaEmpresasProduto())
                gravarDetalheNaEmpresa(tr, tabela, codigo, irma.empresa);
            // The company enters the updated or inserted list after the commit, so a commit that
            // throws puts it among the failures instead.
            tr.commit();
            (estado == CopiaNaEmpresa::Copia ? r.atualizadas : r.inseridas) << irma.empresa;
        } catch (const std::exception& e) {
            // The error may have ended the transaction already, hence the test before rolling
            // back. The text is kept with the company number for the message that
            // DuplicarCadastroEmpresas shows.
            if (tr.isActive())
                tr.rollback();
            r.falhas.append({irma.empresa, QString::fromUtf8(e.what())});
        }
    }
    return r;
}

ResultadoExclusaoEmpresasProduto ExcluirProdutoEmpresas(db::Transaction& tr, int codigo)
{
    // Decides company by company whether the copy may go. Detail rows are deleted just for the
    // companies reported as removed; those where the copy is in use or the right is missing keep
    // theirs.
    const ResultadoRemocaoIrmas removidas = RemoverCopiasItem(tr, codigo, TipoItemCopia::Produto);
    for (int empresa : removidas.removidas)
        for (const QString& tabela : todasTabelasDetalheProduto) {
            // Goes through all thirteen detail tables, three more than copying writes, because a
            // company may have added packagings, drawings or purchase units to its copy.
            db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO").arg(tabela));
            q.setInt(QStringLiteral("EMPRESA"), empresa);
            q.setInt(QStringLiteral("PRODUTO"), codigo);
            q.execute();
        }
    return {removidas.removidas, removidas.usadas, removidas.semDireito};
}

// ---- The product screen's actions ----------------------------------------------------

void DuplicarCadastroEmpresas(int codigo)
{
    if (!duplicaCadastroProduto())
        return;
    // The groups are reported one after another and do not exclude each other: a single save can
    // have skipped one company, lacked the right in a second and failed in a third. Companies
    // copied without trouble are not mentioned.
    const ResultadoCopiaEmpresasProduto r = CopiarProdutoEmpresas(dm->Interbase, codigo);
    if (!r.puladas.isEmpty())
        MensagemAtencao(MensagemEmpresasPuladas(codigo, r.puladas));
    if (!r.semDireito.isEmpty())
        MensagemAtencao(MensagemEmpresasSemDireito(codigo, r.semDireito));
    if (!r.falhas.isEmpty()) {
        QStringList linhas;
        // The company number is filled in before the error text, so a percent sign followed by a
        // digit inside the error is not taken for a placeholder.
        for (const auto& [empresa, erro] : r.falhas)
            linhas << QStringLiteral("Empresa %1: %2").arg(empresa).arg(erro);
        MensagemAtencao(QStringLiteral("O cadastro do produto não foi copiado para as empresas a seguir:\r\n\r\n") +
                        linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nVerifique..."));
    }
}

void ExcluirCadastroEmpresas(db::Transaction& tr, int codigo)
{
    if (!duplicaCadastroProduto())
        return;
    // Uses the caller's transaction and does not commit, so the removals stand or fall with the
    // deletion of the product itself.
    const ResultadoExclusaoEmpresasProduto r = ExcluirProdutoEmpresas(tr, codigo);
    if (!r.usadas.isEmpty())
        MensagemAtencao(QStringLiteral("O produto %1 possui movimentação ou composição nas empresas %2 e não foi "
                                       "excluído delas.")
                            .arg(codigo)
                            .arg(listaEmpresasDuplicacao(r.usadas)));
    if (!r.semDireito.isEmpty())
        MensagemAtencao(MensagemEmpresasSemDireito(codigo, r.semDireito));
}

void DuplicarCadastroProduto(Tfrmcad_produto& tela)
{
    // The code is taken before the reload, which may clear the screen. An inactive query gives 0,
    // which recarregarProdutoTela refuses.
    const int codigo = tela.query1->isActive() ? tela.query1->field(QStringLiteral("CADASTRO")).asInt() : 0;
    if (!recarregarProdutoTela(tela, codigo))
        return;
    if (!Confirmar(QStringLiteral("Deseja realmente Duplicar este cadastro de Produto?")))
        return;
    // The current company is the default and stays so when fewer than two companies are active or
    // the user answers yes.
    int empresa = EmpresaAtual;
    db::Transaction& tr = *tela.trquery1;
    tr.ensureActive();
    {
        // A null INATIVO counts as active. It needs its own test, because in SQL a null compared
        // with '2' is neither equal nor different and the row would drop out of the count.
        db::Query ativas(tr, QStringLiteral("SELECT COUNT(*) FROM PARSIS WHERE INATIVO IS NULL OR INATIVO <> '2'"));
        ativas.open();
        if (ativas.field(0).asInt() >= 2 &&
            !Confirmar(QStringLiteral("Para duplicar o produto nesta empresa clique em SIM. Para duplicar para outra "
                                      "empresa clique em NÃO."))) {
            PedidoPesquisa pedido;
            pedido.indiceNome = QStringLiteral("IDXINSTITUICAO_EMPRESA");
            RespostaPesquisa resposta;
            {
                // Scoped to the lookup so that the helper ends as soon as the search returns,
                // before any warning is shown.
                RestaurarTelaAtiva restaurar{tela.windowTitle()};
                resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_empresa"), nullptr, true); });
            }
            empresa = resposta.codigo;
            // A search closed without a choice must not fall back to the current company: the
            // action stops here with nothing written.
            if (empresa < 1) {
                MensagemAtencao(QStringLiteral("Empresa inválida ou não informada! Verifique..."));
                return;
            }
            // DuplicarProdutoManual does not test rights, so writing into another company has to
            // be refused here. The current company is exempt from this test.
            if (empresa != EmpresaAtual &&
                !DireitoItemNaEmpresa(tr, empresa, TipoItemCopia::Produto, UsoEmpresa::Gravacao)) {
                MensagemAtencao(MensagemEmpresasSemDireito(codigo, {empresa}));
                return;
            }
        }
    }
    const int novo = DuplicarProdutoManual(tr, codigo, empresa);
    // The commit comes before the success message, and the new product is loaded last. If the
    // commit throws, neither of the two happens.
    confirmarCopia(tela);
    MensagemAtencao(QStringLiteral("Produto duplicado com sucesso!"));
    mostrarProdutoCopiado(tela, empresa, novo);
}

void CadastrarProdutoEmProcessoTela(Tfrmcad_produto& tela)
{
    const int codigo = tela.query1->isActive() ? tela.query1->field(QStringLiteral("CADASTRO")).asInt() : 0;
    // Cancelling first makes the link test below look at the stored value and not at an edit in
    // progress.
    if (tela.query1->isEditing())
        tela.query1->cancel();
    // A product may have one twin at a time: a link of 1 or more stops the action, while null or 0
    // counts as no twin.
    if (tela.query1->isActive() && !tela.query1->field(QStringLiteral("PRODUTO_EM_PROCESSO")).isNull() &&
        tela.query1->field(QStringLiteral("PRODUTO_EM_PROCESSO")).asInt() >= 1) {
        MensagemAtencao(
            QStringLiteral("O produto selecionado já possúi um produto em processo cadastrado. Verifique..."));
        return;
    }
    if (!recarregarProdutoTela(tela, codigo))
        return;
    if (!Confirmar(QStringLiteral("Deseja cadastrar o produto em processo?")))
        return;
    CadastrarProdutoEmProcesso(*tela.trquery1, codigo);
    confirmarCopia(tela);
    MensagemAtencao(QStringLiteral("Produto em processo cadastrado com sucesso!"));
    // Shows the source product again, now with its link, and not the new twin. The duplicate
    // action differs here, as it loads the product just created.
    mostrarProdutoCopiado(tela, EmpresaAtual, codigo);
}

void AbrirFichaMontagem(Tfrmcad_produto& tela)
{
    if (!tela.query1->isActive())
        return;
    // The code reaches the form through this global, so it must be set before the form opens. It
    // goes back to 0 once the call returns, so that code running later does not pick up this
    // product.
    MateriaPrimaAtual = tela.query1->field(QStringLiteral("CADASTRO")).asInt();
    {
        RestaurarTelaAtiva restaurar{tela.windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_produto_montagem"), nullptr, true);
    }
    MateriaPrimaAtual = 0;
}
