// Texts the program copies from a register or a document into another
// column: the column they go to holds all of them, in a new database and in
// one the previous version made, brought up by the recorded upgrade.
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "schema/schema_scripts.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace larguras_copiadas {

using testsupport::Engine;
using testsupport::firstValueOrNone;
using testsupport::runSql;

// One copy: where the text comes from (TABELA.COLUNA, or a text of the
// width given), where it goes, the characters the copy adds to it, and the
// code that copies it.
struct Copia {
    // Split at the dot and looked up in the catalogue when larguraOrigem is 0. Otherwise it is
    // free wording that appears just in the failure message.
    const char* origem;
    // Zero means "read the width from the catalogue"; a positive value is taken as it stands and
    // origem is not looked up.
    int larguraOrigem; // when the origin is no column
    // Looked up in the catalogue for each row, so it has to be written TABELA.COLUNA in upper
    // case, as the catalogue stores the names.
    const char* destino;
    // Added to the origin's width before comparing: a text of 100 characters with 55 added needs a
    // column of at least 155.
    int acrescimo;
    // Printed when the expectation fails, to lead the reader to the copying code; nothing parses
    // it.
    const char* codigo;
};

// A column may appear as destination in several rows; the rows are checked one by one, so it must
// hold the widest of its origins. Some rows form chains, such as CLIENTE.CONTATO to
// PEDIDO_VENDA.CONTATO to NOTA.CONTATO, so widening the first column calls for widening those
// after it. A copy added to the program is covered once it has a row here.
const Copia Copias[] = {
    {"CLIENTE.CONTATO", 0, "ORCAMENTO.CONTATO", 0, "sales/umov_orcamento.cpp, the customer chosen"},
    {"CLIENTE.EMAIL_DEPTO_COMPRAS", 0, "ORCAMENTO.EMAIL", 0, "sales/umov_orcamento.cpp, the customer chosen"},
    {"CLIENTE.EMAIL", 0, "ORCAMENTO.EMAIL", 0, "sales/umov_orcamento.cpp, the customer chosen"},
    {"CLIENTE.CONTATO", 0, "PEDIDO_VENDA.CONTATO", 0,
     "sales/umov_pedido_venda_madereira_cabecalho.cpp, sales/umov_pedido_venda_faccao.cpp, the customer chosen"},
    {"CLIENTE.CONTATO", 0, "NOTA.CONTATO", 0,
     "invoice/nota_fiscal_venda.cpp kCopiaSempreCliente, invoice/importacao_devolucao_nota.cpp"},
    {"PEDIDO_VENDA.CONTATO", 0, "NOTA.CONTATO", 0, "invoice/importacao_nota.cpp, the order imported"},
    {"CLIENTE.CONTATO", 0, "CONTROLE_INTERNO.CONTATO", 0, "internal_control/umov_controle_interno.cpp"},
    {"PEDIDO_VENDA.CONTATO", 0, "CONTROLE_INTERNO.CONTATO", 0, "internal_control/importacao_pedido_controle_interno.cpp"},
    {"FORNECEDOR.CONTATO_VENDA", 0, "PEDIDO_COMPRA.CONTATO", 0, "purchasing/umov_pedido_compra.cpp, the supplier chosen"},
    {"FORNECEDOR.CONTATO_VENDA", 0, "SOLICITACAO_DEVOLUCAO.CONTATO", 0,
     "purchasing/umov_solicitacao_devolucao.cpp, the supplier chosen"},
    {"CLIENTE.IE_LOCAL_ENTREGA", 0, "NOTA.IE_LOCAL_ENTREGA", 0, "invoice/nota_fiscal_venda.cpp kCopiaIdentidadeCliente"},
    {"FORNECEDOR.NOME", 0, "TRANSPORTADORA.NOME", 0, "parties/ucad_transportadora.cpp, the supplier tied on save"},
    {"FORNECEDOR.EMAIL", 0, "TRANSPORTADORA.EMAIL", 0, "parties/ucad_transportadora.cpp, the supplier tied on save"},
    {"FORNECEDOR.NOME", 0, "REPRESENTANTE_VENDA.NOME", 0, "commercial/regras_commercial.cpp ColunasRepresentanteDoFornecedor"},
    {"REPRESENTANTE_VENDA.EMAIL", 0, "FORNECEDOR.EMAIL", 0,
     "commercial/ucad_representante_venda.cpp, the supplier registered from the representative"},
    {"TRANSPORTADORA.NOME", 0, "NOTA.NOME_TRANSPORTADORA", 0,
     "invoice/nota_fiscal_venda.cpp, invoice/importacao_nota.cpp, invoice_flow/umov_nota_fiscal_venda_embarque.cpp"},
    {"TRANSPORTADORA.NOME", 0, "NOTA.NOME_REDESPACHO", 0, "invoice/nota_fiscal_venda.cpp, invoice/importacao_nota.cpp"},
    {"REPRESENTANTE_VENDA.NOME", 0, "NOTA.NOME_REPRESENTANTE", 0,
     "invoice/nota_fiscal_venda.cpp, invoice/importacao_nota.cpp, invoice_flow/umov_nota_fiscal_venda_alteracao.cpp"},
    {"PRODUTO.DESCRICAO", 0, "IT_CONTROLE_PRODUCAO_DIARIA.DESCRICAO_PRODUTO", 0,
     "production/controle_producao_diaria.cpp LerProdutoControle"},
    {"PRODUTO.ESPESSURA_TECNICA", 0, "IT_CONTROLE_PRODUCAO_DIARIA.DESCRICAO_PRODUTO", 0,
     "production/controle_producao_diaria.cpp LerProdutoControle"},
    {"CLIENTE.OBSERVACAO_PRODUCAO", 0, "ORDEM_PRODUCAO.OBSERVACAO", 0,
     "production/umov_ordem_producao_madereira.cpp, the orders imported (through the order's remarks)"},
    {"MOTORISTA.NOME", 0, "ORDEM_PRODUCAO.MOTORISTA", 0, "production/umov_ordem_producao_madereira.cpp, the driver chosen"},
    {"IT_PEDIDO_VENDA.MEDIDA", 0, "IT_ORDEM_PRODUCAO.MEDIDA", 0, "production/producao_madereira.cpp, the orders imported"},
    {"PRODUTO.DESCRICAO", 0, "PRODUTO_CODIGO_BARRA.DESCRICAO", 0,
     "products/ucad_produto_grades.cpp with LerCamposCodigoBarra (colour and size after it, the product's part gives way)"},
    {"PRODUTO_CODIGO_BARRA.DESCRICAO", 0, "IT_NOTA.DESCRICAO", 0, "invoice/grade_itens_nota.cpp, the item chosen by bar code"},
    {"PRODUTO.DESCRICAO", 0, "IT_PEDIDO_COMPRA.DESCRICAO", 0, "purchasing/pedido_compra.cpp, the material chosen"},
    {"PRODUTO.DESCRICAO", 0, "IT_COTACAO.DESCRICAO", 0, "purchasing/umov_cotacao.cpp, purchasing/cotacao.cpp"},
    {"IT_PEDIDO_COMPRA.DESCRICAO", 0, "IT_ENTRADA.DESCRICAO", 0, "the purchase order received"},
    {"PRODUTO.DESCRICAO", 0, "IT_LISTA_TABELA_PRECO.DESCRICAO", 0, "commercial/umov_lista_tabela_preco.cpp"},
    {"PRODUTO.DESCRICAO_EXPORTACAO", 0, "IT_DOCUMENTO_EXPORTACAO.DESCRICAO", 0, "transport/documento_exportacao.cpp"},
    {"PORTO.NOME", 0, "DOCUMENTO_EXPORTACAO.NOME_PORTO_ORIGEM", 0, "transport/umov_documento_exportacao.cpp"},
    {"PORTO.NOME", 0, "DOCUMENTO_EXPORTACAO.NOME_PORTO_DESTINO", 0, "transport/umov_documento_exportacao.cpp"},
    {"PRODUTO.CLASSIFICACAO_FISCAL", 0, "IT_ORCAMENTO.CLASSIFICACAO_FISCAL", 0, "sales/orcamento.cpp, the product chosen"},
    {"PRODUTO.CLASSIFICACAO_FISCAL", 0, "IT_NOTA_SERVICO.CLASSIFICACAO_FISCAL", 0, "invoice/servicos_nota.cpp"},
    {"PRODUTO.UNIDADE", 0, "IT_ORCAMENTO_MONTAGEM_CORTE.UNIDADE_MATERIA_PRIMA", 0, "sales/umov_orcamento_montagem.cpp"},
    {"PRODUTO.UNIDADE", 0, "IT_ORCAMENTO_MONTAGEM_PECAS.UNIDADE_MATERIA_PRIMA", 0, "sales/umov_orcamento_montagem.cpp"},
    {"PRODUTO.UNIDADE", 0, "IT_ORCAMENTO_MONTAGEM_SERVICO.UNIDADE_MATERIA_PRIMA", 0, "sales/umov_orcamento_montagem.cpp"},
    // The remark as typed (100 characters) and the note the carry-over into
    // a new request appends: " (Cancelado para Gerar Nova Solicitação. N° " with a number of up to 10 digits and ")".
    {"the remark typed on a request's item", 100, "IT_SOLICITACAO_ORDEM_COMPRA.OBSERVACAO", 44 + 10 + 1,
     "purchasing/solicitacao_ordem_compra.cpp ObservacaoCancelada"},
    {"PARSIS.CERTIFICADO_DIGITAL_MDFE", 0, "PARSIS.CERTIFICADO_NUMERO_SERIE", 0, "maintenance/passos_legado.cpp, from the older columns"},
    {"PARSIS.CERTIFICADO_DIGITAL_NFE", 0, "PARSIS.CERTIFICADO_NUMERO_SERIE", 0, "maintenance/passos_legado.cpp, from the older columns"},
    {"LEGISLACAO.OBSERVACAO", 0, "IT_NOTA_SERVICO.OBSERVACAO_LEGISLACAO", 0, "invoice/servicos_nota.cpp CalcularServico"},
};

// Characters of a text column as the catalogue has it; 0 when missing.
int largura(const db::Database& banco, const QString& tabelaColuna)
{
    // A name without a dot leaves p.value(1) empty instead of failing, so the query finds no
    // column and the result is 0.
    const QStringList p = tabelaColuna.split(QLatin1Char('.'));
    // In Firebird's catalogue RDB$RELATION_FIELDS names the column and RDB$FIELDS holds its type,
    // hence the join. RDB$CHARACTER_LENGTH counts characters, not bytes, so the result compares
    // directly with the n of VARCHAR(n) whatever the character set. When no number comes back,
    // toInt() turns the answer into 0.
    return firstValueOrNone(banco, QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                                  "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' "
                                                  "AND RF.RDB$FIELD_NAME = '%2'")
                                       .arg(p.value(0), p.value(1)))
        .toInt();
}

// The columns the previous version made narrower, with their width then.
struct Anterior {
    // Goes into a regular expression as it stands, so it must match the spelling in the CREATE
    // TABLE statement.
    const char* tabela;
    // Must be a VARCHAR column that starts its own line in the table's definition, or the
    // rewriting does not find it.
    const char* coluna;
    // Used twice: written into the old schema, then expected back from the catalogue before the
    // upgrade runs.
    int largura;
};
const Anterior Anteriores[] = {
    {"ORCAMENTO", "CONTATO", 25},           {"ORCAMENTO", "EMAIL", 60},
    {"PEDIDO_VENDA", "CONTATO", 25},        {"NOTA", "CONTATO", 25},
    {"CONTROLE_INTERNO", "CONTATO", 25},    {"PEDIDO_COMPRA", "CONTATO", 25},
    {"SOLICITACAO_DEVOLUCAO", "CONTATO", 20}, {"NOTA", "IE_LOCAL_ENTREGA", 18},
    {"TRANSPORTADORA", "NOME", 50},         {"REPRESENTANTE_VENDA", "NOME", 50},
    {"NOTA", "NOME_TRANSPORTADORA", 50},    {"NOTA", "NOME_REDESPACHO", 50},
    {"NOTA", "NOME_REPRESENTANTE", 50},     {"FORNECEDOR", "EMAIL", 60},
    {"TRANSPORTADORA", "EMAIL", 60},        {"IT_CONTROLE_PRODUCAO_DIARIA", "DESCRICAO_PRODUTO", 50},
    {"ORDEM_PRODUCAO", "OBSERVACAO", 240},  {"ORDEM_PRODUCAO", "MOTORISTA", 25},
    {"IT_ORDEM_PRODUCAO", "MEDIDA", 25},    {"PRODUTO_CODIGO_BARRA", "DESCRICAO", 50},
    {"IT_PEDIDO_COMPRA", "DESCRICAO", 70},  {"IT_COTACAO", "DESCRICAO", 70},
    {"IT_LISTA_TABELA_PRECO", "DESCRICAO", 70}, {"IT_DOCUMENTO_EXPORTACAO", "DESCRICAO", 100},
    {"DOCUMENTO_EXPORTACAO", "NOME_PORTO_ORIGEM", 50}, {"DOCUMENTO_EXPORTACAO", "NOME_PORTO_DESTINO", 50},
    {"IT_ORCAMENTO", "CLASSIFICACAO_FISCAL", 10}, {"IT_NOTA_SERVICO", "CLASSIFICACAO_FISCAL", 10},
    {"IT_ORCAMENTO_MONTAGEM_CORTE", "UNIDADE_MATERIA_PRIMA", 2},
    {"IT_ORCAMENTO_MONTAGEM_PECAS", "UNIDADE_MATERIA_PRIMA", 2},
    {"IT_ORCAMENTO_MONTAGEM_SERVICO", "UNIDADE_MATERIA_PRIMA", 2},
    {"IT_SOLICITACAO_ORDEM_COMPRA", "OBSERVACAO", 100}, {"PARSIS", "CERTIFICADO_NUMERO_SERIE", 50},
};

// The schema files as the previous version had them: these columns at their
// former widths, each in its own table's definition.
template <size_t N>
std::vector<db::Script> esquemaAntesDasLarguras(const Anterior (&anteriores)[N])
{
    // Starts from copies of today's scripts, so the rest of the old schema equals the current one
    // and just the listed widths differ. The copies are edited in place; the program's own scripts
    // stay as they are.
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(e.file), QString::fromStdString(e.sql)});
    // Entries are applied one after another to the same copies, so several columns of one table,
    // such as those of NOTA, add up.
    for (const Anterior& a : anteriores) {
        // The blank and parenthesis after the name keep a table from matching a longer name: the
        // pattern for NOTA does not match "CREATE TABLE NOTA_X (".
        const QRegularExpression tabela(QStringLiteral("CREATE TABLE %1 \\(").arg(QLatin1String(a.tabela)));
        // The line break and blanks before the name make it start its line, so a column whose name
        // merely ends the same way is not taken. Group 1 keeps everything up to the opening
        // parenthesis, and the digits after it are what gets replaced.
        const QRegularExpression coluna(QStringLiteral("(\\n\\s+%1 VARCHAR\\()\\d+\\)").arg(QLatin1String(a.coluna)));
        // Stays false when no script defines the column in the expected form, for instance after a
        // rename or a change of type.
        bool trocada = false;
        for (db::Script& s : scripts) {
            const QRegularExpressionMatch inicio = tabela.match(s.sql);
            if (!inicio.hasMatch())
                continue;
            // The definition is taken to end at the first ");" that starts a line. If there is
            // none, fim is -1, the position test below rejects the match and the script is
            // skipped.
            const qsizetype fim = s.sql.indexOf(QStringLiteral("\n);"), inicio.capturedEnd());
            // The search starts after the table's opening parenthesis, but may run on into later
            // tables of the same script.
            const QRegularExpressionMatch m = coluna.match(s.sql, inicio.capturedEnd());
            // Rejects a column of the same name that belongs to a later table, which would
            // otherwise be narrowed by mistake.
            if (!m.hasMatch() || m.capturedStart() > fim)
                continue;
            // With a width of 25, "CONTATO VARCHAR(30)" becomes "CONTATO VARCHAR(25)"; whatever
            // follows the parenthesis, such as a default or the comma, stays.
            s.sql.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + QString::number(a.largura) + QLatin1Char(')'));
            trocada = true;
            // The table is found and changed, so the remaining scripts need no search.
            break;
        }
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
        // function has to return the scripts.
        EXPECT_TRUE(trocada) << a.tabela << "." << a.coluna;
    }
    return scripts;
}


// Adds nothing to DatabaseTest; the type of its own gives these tests their own suite, with
// engine() and open() coming from the base.
class LargurasCopiadas : public testsupport::DatabaseTest {};

// For every copy, the column the text goes to holds all the origin holds.
TEST_P(LargurasCopiadas, EveryCopiedTextFitsTheColumnItGoesTo)
{
    // A database with the current schema, which the checks read from the catalogue without writing
    // to it.
    const db::Database banco = open();
    for (const Copia& c : Copias) {
        // Take the item's remark: its width is given as 100, so the catalogue is not asked, and
        // with the 55 characters of the note the column needs 155.
        const int origem = c.larguraOrigem > 0 ? c.larguraOrigem : largura(banco, QLatin1String(c.origem));
        const int destino = largura(banco, QLatin1String(c.destino));
        // A misspelt origin reads as 0, and a destination of whatever width would then pass the
        // comparison below. A misspelt destination needs no such guard: it reads as 0 and fails
        // there.
        ASSERT_GT(origem, 0) << c.origem;
        // Wider than needed is accepted, since a column may have several origins of different
        // widths.
        EXPECT_GE(destino, origem + c.acrescimo) << c.origem << " -> " << c.destino << " (" << c.codigo << ")";
    }
}

// A database the previous version made, with texts at the old widths: the
// upgrade widens every column, keeps what they held, and the views that read
// them show the longer texts.
TEST_P(LargurasCopiadas, TheUpgradeWidensTheColumnsOfADatabaseOfThePreviousVersion)
{
    // Built from the altered scripts, so it begins with the narrow columns although the running
    // program already expects the wide ones.
    db::Database banco = testsupport::modeloDosScripts(engine(), esquemaAntesDasLarguras(Anteriores));
    // The widening has to be still pending after this, which the check of pendentes below
    // confirms.
    testsupport::concluirPassos(banco, {QStringLiteral("LarguraColunasCopiadas")});
    // Proves the starting point. Without it, a column that was wide from the start would pass the
    // comparison after the upgrade and show nothing.
    for (const Anterior& a : Anteriores)
        ASSERT_EQ(largura(banco, QStringLiteral("%1.%2").arg(QLatin1String(a.tabela), QLatin1String(a.coluna))), a.largura)
            << a.tabela << "." << a.coluna;
    // Both texts fit the old widths, 9 characters in 25 and 20 in 50, so the upgrade meets a
    // filled table and has data to keep.
    runSql(banco, "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CONTATO, NOME_TRANSPORTADORA) "
                  "VALUES (1, 1, 1, 'ANA MARIA', 'TRANSPORTES SUL LTDA')");
    runSql(banco, "INSERT INTO ORCAMENTO (EMPRESA, NUMERO, EMAIL) VALUES (1, 1, 'compras@exemplo.com.br')");
    // Pending steps are listed by their description, not by the name used above, so rewording the
    // step's description breaks this check.
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(
        QStringLiteral("Colunas que recebem textos de cadastros e documentos com a largura da origem")));

    // A result above 0 shows that upgrade work was done; the same call returns 0 at the end of the
    // test.
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The new database supplies the expected widths, so no number is repeated here. Widening a
    // listed column in the schema without a matching upgrade step makes the two differ.
    const db::Database novo = open();
    for (const Anterior& a : Anteriores) {
        const QString nome = QStringLiteral("%1.%2").arg(QLatin1String(a.tabela), QLatin1String(a.coluna));
        EXPECT_EQ(largura(banco, nome), largura(novo, nome)) << nome.toStdString();
    }
    // An exact comparison, so text cut short or padded during the widening would show.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT CONTATO || '|' || NOME_TRANSPORTADORA FROM NOTA"),
              "ANA MARIA|TRANSPORTES SUL LTDA");
    EXPECT_EQ(firstValueOrNone(banco, "SELECT EMAIL FROM ORCAMENTO"), "compras@exemplo.com.br");
    // The longest texts the origins hold go in, and the invoice's view reads them.
    const QString contato(30, QLatin1Char('C')), nome(70, QLatin1Char('N'));
    // 30 and 70 characters exceed the former 25 and 50, so Firebird would refuse this update on
    // the old columns. The repeated %2 gives both name columns the same text.
    runSql(banco, QStringLiteral("UPDATE NOTA SET CONTATO = '%1', NOME_TRANSPORTADORA = '%2', NOME_REDESPACHO = '%2'")
                      .arg(contato, nome));
    // 400 characters against the former width of 60.
    runSql(banco, QStringLiteral("UPDATE ORCAMENTO SET EMAIL = '%1'").arg(QString(400, QLatin1Char('e'))));
    // Read through the view and not the table, so a view column left short would show too. The
    // expected text has 30 + 1 + 70 + 1 + 70 = 172 characters.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT CONTATO || '|' || NOME_TRANSPORTADORA || '|' || NOME_REDESPACHO FROM VIEW_NOTA"),
              contato + QLatin1Char('|') + nome + QLatin1Char('|') + nome);
    EXPECT_EQ(firstValueOrNone(banco, "SELECT CHAR_LENGTH(EMAIL) FROM ORCAMENTO"), "400");
    // Done once.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    // The test built this database itself from altered scripts, so it also removes it.
    banco.drop();
}

// A database whose service items held legal texts of 240 characters: the
// upgrade keeps them and takes the legislation's whole text afterwards.
TEST_P(LargurasCopiadas, TheUpgradeWidensTheServiceItemsLegalText)
{
    // A single entry is enough: the template takes the array by reference and deduces its size,
    // here 1.
    const Anterior servico[] = {{"IT_NOTA_SERVICO", "OBSERVACAO_LEGISLACAO", 240}};
    db::Database banco = testsupport::modeloDosScripts(engine(), esquemaAntesDasLarguras(servico));
    // This one step is left to do, so the upgrade below has work and can be tested apart from the
    // other widenings.
    testsupport::concluirPassosMenos(banco, QStringLiteral("LarguraObservacaoLegislacaoServico"));
    // Guards the starting width, as a column already wide would make the rest of the test pass
    // without an upgrade.
    ASSERT_EQ(largura(banco, QStringLiteral("IT_NOTA_SERVICO.OBSERVACAO_LEGISLACAO")), 240);
    runSql(banco, "INSERT INTO IT_NOTA_SERVICO (EMPRESA, SERIE, NUMERO, SEQ, OBSERVACAO_LEGISLACAO) "
                  "VALUES (1, 1, 1, 1, 'LEI COMPLEMENTAR 116')");
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    // Compared with a new database, so the expected width follows the schema and is not fixed
    // here.
    EXPECT_EQ(largura(banco, QStringLiteral("IT_NOTA_SERVICO.OBSERVACAO_LEGISLACAO")),
              largura(open(), QStringLiteral("IT_NOTA_SERVICO.OBSERVACAO_LEGISLACAO")));
    EXPECT_EQ(firstValueOrNone(banco, "SELECT OBSERVACAO_LEGISLACAO FROM IT_NOTA_SERVICO"), "LEI COMPLEMENTAR 116");
    // 1000 characters would not fit the former 240, so the update succeeds just when the column
    // really grew.
    runSql(banco, QStringLiteral("UPDATE IT_NOTA_SERVICO SET OBSERVACAO_LEGISLACAO = '%1'")
                      .arg(QString(1000, QLatin1Char('L'))));
    EXPECT_EQ(firstValueOrNone(banco, "SELECT CHAR_LENGTH(OBSERVACAO_LEGISLACAO) FROM IT_NOTA_SERVICO"), "1000");
    // The step is on record by now, so a second run finds nothing to do.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// TEST_P bodies run once the suite is instantiated with parameters; this does it for the database
// engines, and engine() tells the test which one it has.
KELMARIS_ON_BOTH_ENGINES(LargurasCopiadas);

} // namespace larguras_copiadas
