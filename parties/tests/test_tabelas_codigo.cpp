// The four code tables of each company (lines of business, supplier types,
// freight types, regions) and the table lookups of the parties.
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_ramo_atividade.h"
#include "parties/ucons_ramo_atividade.h"
#include "services/funcoes_arquivo.h"
#include "platform/os/desktop.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using testsupport::ScriptedDialogs;

namespace {

// Runs the same checks over every entry of MembrosTabelaCodigo, which gives each code table its
// name, columns, captions and help topic. The registration and lookup screens are built from such
// an entry, so the expected values come from the same entry and a new table is covered without a
// new test. Rows of a second company are stored alongside to show that codes and lists stay within
// the current one. The index test stands apart: it reads only the schema of the embedded database.
const QString naoInformado = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Returns the caption the form ties to a field. A field without a label gives an empty text, so
// the comparison fails instead of a null pointer being followed.
QString rotuloNoFormulario(TfrmCadastroBase& t, QWidget* campo)
{
    auto* r = qobject_cast<QLabel*>(t.formulario()->labelForField(campo));
    return r ? r->text() : QString();
}

} // namespace

class TabelasCodigo : public TelasParties {};

TEST_P(TabelasCodigo, EachTableSavesItsCompanysRowsUnderItsCaptions)
{
    // A company other than the current one; its row with code 7 would make the first number here 8
    // instead of 1 if numbering ignored the company.
    const int outra = proximaEmpresa();
    for (const MembroTabelaCodigo& m : MembrosTabelaCodigo()) {
        SCOPED_TRACE(m.classe);
        const QString tabela = QString::fromUtf8(m.tabela);
        const QString coluna = QString::fromUtf8(m.coluna);
        // Another company's codes neither number nor show here.
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, %2) VALUES (:E, 7, 'OUTRA')").arg(tabela, coluna),
                 {{"E", outra}});
        // Made anew for each table, so lastText cannot answer with a message from the table
        // before.
        ScriptedDialogs d;
        TfrmCadastroTabelaCodigo t(m);
        t.show();
        EXPECT_EQ(t.windowTitle(), QString::fromUtf8(m.titulo));
        EXPECT_EQ(t.objectName(), NomeFormulario(QString::fromUtf8(m.classe)));
        EXPECT_EQ(rotuloNoFormulario(t, t.edtdescricao->parentWidget()), QString::fromUtf8(m.rotulo));
        EXPECT_EQ(t.btnlimpar->text(), "&Limpar");
        EXPECT_EQ(t.edtCadastro->text(), "1");
        // The abbreviation field exists only for the tables whose entry asks for it; for the
        // others the pointer is null and must not be used.
        EXPECT_EQ(t.edtsigla != nullptr, m.sigla);
        if (t.edtsigla)
            EXPECT_EQ(rotuloNoFormulario(t, t.edtsigla), "Sigla");

        // Blanks are no description: refused, nothing stored.
        telasteste::digitar(t.edtdescricao, "   ");
        d.answerOk();
        t.gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.exigencia) + naoInformado);
        // Counts the current company alone, as the other company's row is in the same table.
        EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela),
                         {{"E", EmpresaAtual}}),
                  QStringList{"0"});

        telasteste::digitar(t.edtdescricao, "atacado");
        t.gravar();
        // The brackets make an empty abbreviation visible: a table with one gives "1|ATACADO|[]",
        // a table without one "1|ATACADO".
        EXPECT_EQ(linhas(QStringLiteral("SELECT CADASTRO, %1%2 FROM %3 WHERE EMPRESA = :E")
                             .arg(coluna, m.sigla ? QStringLiteral(", '[' || COALESCE(SIGLA, '') || ']'") : QString(),
                                  tabela),
                         {{"E", EmpresaAtual}}),
                  QStringList{m.sigla ? "1|ATACADO|[]" : "1|ATACADO"});
        EXPECT_EQ(historico().value(0), "Inclusão|ATACADO ( 1 )");
        EXPECT_EQ(t.edtCadastro->text(), "2"); // a new row follows the save
        EXPECT_EQ(linhas(QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E").arg(coluna, tabela), {{"E", outra}}),
                  QStringList{"OUTRA"});
    }
}

TEST_P(TabelasCodigo, F1HandsTheScreensHelpTopicToTheDesktop)
{
    std::vector<QUrl> abertos;
    // Catches the address instead of opening it; returning true reports it as handled.
    os::setDesktopHandOver([&abertos](const QUrl& u) {
        abertos.push_back(u);
        return true;
    });
    // The topics stay in the program's help folder: the engines' runs of
    // this test share that folder at once, and one taking it away under the
    // other made F1 find no folder there.
    const QString pasta = ObterDiretorioPrograma() + QStringLiteral("ajuda");
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const MembroTabelaCodigo& m : MembrosTabelaCodigo()) {
        const QString arquivo = pasta + QStringLiteral("/%1.html").arg(m.topicoAjuda);
        // Only a missing topic is written, so a help file already there keeps its content.
        if (!QFile::exists(arquivo)) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QStringList topicos;
    for (const MembroTabelaCodigo& m : MembrosTabelaCodigo()) {
        ScriptedDialogs d; // no message expected
        TfrmCadastroTabelaCodigo t(m);
        t.show();
        telasparties::focarCampo(t, t.edtdescricao);
        telasparties::pressionar(t, Qt::Key_F1);
        // One address more than the topics collected so far: the first screen must bring the count
        // to 1, the second to 2. A key press that opened nothing or opened twice stops here,
        // before back() is read.
        ASSERT_EQ(abertos.size(), static_cast<size_t>(topicos.size() + 1)) << m.classe;
        topicos << QFileInfo(abertos.back().toLocalFile()).fileName();
        EXPECT_EQ(QFileInfo(abertos.back().toLocalFile()).absolutePath(), QFileInfo(pasta).absoluteFilePath());
    }
    // The numbers follow the order of the entries in MembrosTabelaCodigo, so reordering those
    // changes this list.
    EXPECT_EQ(topicos, (QStringList{"8.html", "9.html", "7.html", "19.html"}));
    // The callback refers to the local list, so it is taken out before the list goes.
    os::setDesktopHandOver(nullptr);
}

TEST_P(TabelasCodigo, LookupsListTheirRowsInNameOrderAndAnswerTheCode)
{
    ScriptedDialogs dialogos; // no message expected
    consultasteste::verificarConsultas(banco, EmpresaAtual, proximaEmpresa(), {
        {cadastros::ramoAtividade()},
        {cadastros::tipoFornecedor()},
        {cadastros::tipoFrete()},
        {cadastros::regiao()},
        {cadastros::pais()},
        {cadastros::cidade()},
        {cadastros::cep()},
        {cadastros::cliente(), true},
    });
}

TEST_P(TabelasCodigo, LookupCaptionsColumnsAndOrderBoxes)
{
    for (const MembroTabelaCodigo& m : MembrosTabelaCodigo()) {
        SCOPED_TRACE(m.classeConsulta);
        // The lookup takes its order and search mode from these globals, so they are set before it
        // is built.
        IndicePesquisaNome = QString::fromUtf8(m.indiceNome);
        ModoPesquisa = QStringLiteral("n");
        TfrmConsultaTabelaCodigo c(m);
        c.show();
        EXPECT_EQ(c.windowTitle(), QString::fromUtf8(m.tituloConsulta));
        EXPECT_EQ(c.cbordem->text(), QString::fromUtf8(m.caixaOrdem));
        EXPECT_TRUE(c.cbordem->isChecked());
        EXPECT_EQ(c.janela().colunaOrdem(), QString::fromUtf8(m.coluna));
        QStringList titulos;
        for (int i = 0; i < c.modelo().columnCount(); ++i)
            titulos << c.modelo().headerData(i, Qt::Horizontal).toString();
        // The code and the description are expected for each table, in this order; the
        // abbreviation follows only where the table has one.
        QStringList esperados{"Cadastro", QString::fromUtf8(m.tituloColuna)};
        if (m.sigla)
            esperados << "Sigla";
        EXPECT_EQ(titulos, esperados);
        c.close();
    }
}

// Names can repeat; with the key as last segment, rows of equal name still have one fixed order.
// PARSIS ends with EMPRESA, the others with CADASTRO.
TEST(EsquemaParties, NameIndexesOfTheLookupsEndWithTheKey)
{
    const db::Database banco = testsupport::openEmbedded();
    const struct {
        const char* tabela;
        const char* indice;
        QStringList segmentos;
    } casos[] = {
        {"PARSIS", "IDXINSTITUICAO_EMPRESA", {"INSTITUICAO", "EMPRESA"}},
        {"RAMO_ATIVIDADE", "IDXDESCRICAO_RAMO_ATIVIDADE", {"EMPRESA", "DESCRICAO", "CADASTRO"}},
        {"TIPO_FORNECEDOR", "IDXDESCRICAO_TIPO_FORNECEDOR", {"EMPRESA", "DESCRICAO", "CADASTRO"}},
        {"TIPO_FRETE", "IDXDESCRICAO_TIPO_FRETE", {"EMPRESA", "DESCRICAO", "CADASTRO"}},
        {"REGIAO", "IDXNOME_REGIAO", {"EMPRESA", "NOME", "CADASTRO"}},
        {"MODALIDADE_FRETE", "IDXDESCRICAO_MODALIDADE_FRETE", {"DESCRICAO", "CADASTRO"}},
        {"INDICADOR_TIPO_FRETE", "IDXDESC_INDICADOR_TIPO_FRETE", {"DESCRICAO", "CADASTRO"}},
        {"PAIS", "IDXNOME_PAIS", {"NOME", "CADASTRO"}},
        {"CIDADE", "IDXNOME_CIDADE", {"NOME", "CADASTRO"}},
        {"CEP", "IDXCIDADE_CEP", {"CIDADE", "CADASTRO"}},
        {"ROTA", "IDXDESCRICAO_ROTA", {"DESCRICAO", "CADASTRO"}},
        {"AGENDA_TELEFONICA", "IDXNOME_CONTATO", {"NOME", "CADASTRO"}},
    };
    for (const auto& caso : casos) {
        // Without the flag an index that is missing would compare nothing and pass.
        bool achou = false;
        for (const auto& i : banco.indexes(QString::fromLatin1(caso.tabela)))
            if (i.name == QLatin1String(caso.indice)) {
                achou = true;
                EXPECT_EQ(i.segments, caso.segmentos) << caso.indice;
            }
        EXPECT_TRUE(achou) << caso.indice;
    }
}

KELMARIS_ON_BOTH_ENGINES(TabelasCodigo);
