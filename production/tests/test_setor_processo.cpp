// Production sectors and processes: their registration screens store what is
// typed, and their lookups answer the chosen row where the code fields read it.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "production/telas_production.h"
#include "production/ucad_processo_producao.h"
#include "production/ucad_setor_producao.h"
#include "production/ucons_processo_producao.h"
#include "production/ucons_setor_producao.h"
#include "services/globais.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// Sends real key strokes, so the field applies its own rules to them, such as turning "pt" into
// "PT". Selecting everything first makes the new text replace the old.
void digitarProducao(QLineEdit* campo, const QString& texto)
{
    campo->selectAll();
    // Typing an empty text would send no key at all and leave the old content, so the selection is
    // deleted instead.
    if (texto.isEmpty())
        QTest::keyClick(campo, Qt::Key_Delete);
    else
        QTest::keyClicks(campo, texto);
}

// Drives the sector and process screens by typing, then checks the tables through a separate
// connection.
class SetorProcessoProducao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProduction();
        concederAcesso({"frmcad_setor_producao", "frmcad_processo_producao"});
    }

    // Reads over a second connection, so it sees only what the screen has committed. Fields are
    // joined by '|' and rows by ';', and a second row would show up in the comparison. The
    // statement passed in must use :E.
    QString lido(const QString& sql)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        q.setInt("E", EmpresaAtual);
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << q.field(i).asString().trimmed();
            linhas << campos.join('|');
        }
        return linhas.join(';');
    }
};

TEST_P(SetorProcessoProducao, SectorIsStoredUnderItsTypedCodeWithItsOrder)
{
    ScriptedDialogs d;
    Tfrmcad_setor_producao t;
    t.show();
    // Entering and leaving the code are called by hand around the typing. Leaving is the moment
    // the screen looks the code up and decides between a new sector and a stored one.
    t.entrouCodigo();
    digitarProducao(t.edtCadastro, "pt");
    t.saiuCodigo();
    digitarProducao(t.edtdescricao, "pintura");
    digitarProducao(t.edtordem, "3");
    t.gravar();
    EXPECT_EQ(lido("SELECT CADASTRO, DESCRICAO, ORDEM FROM SETOR WHERE EMPRESA = :E"), "PT|PINTURA|3");

    // Typed again, the stored sector is loaded and changed in place.
    t.entrouCodigo();
    digitarProducao(t.edtCadastro, "PT");
    t.saiuCodigo();
    EXPECT_EQ(t.edtdescricao->text(), "PINTURA");
    // Only the order is typed this time. The check below expects a single row, which proves the
    // save updated PT and kept the description that was loaded.
    digitarProducao(t.edtordem, "1");
    t.gravar();
    EXPECT_EQ(lido("SELECT CADASTRO, DESCRICAO, ORDEM FROM SETOR WHERE EMPRESA = :E"), "PT|PINTURA|1");
    EXPECT_TRUE(d.dialogsShown().empty());
}

TEST_P(SetorProcessoProducao, ProcessesAreNumberedByTheSystem)
{
    ScriptedDialogs d;
    Tfrmcad_processo_producao t;
    t.show();
    // The number is offered as soon as the screen opens, before anything is typed.
    EXPECT_EQ(t.edtCadastro->text(), "1");
    digitarProducao(t.edtdescricao, "corte a laser");
    t.gravar();
    // Typed straight after the save, with no call to clear the screen: gravar itself has to leave
    // it ready for the next process, which then gets number 2.
    digitarProducao(t.edtdescricao, "dobra");
    t.gravar();
    EXPECT_EQ(lido("SELECT CADASTRO, DESCRICAO FROM PROCESSO_PRODUCAO WHERE EMPRESA = :E ORDER BY CADASTRO"),
              "1|CORTE A LASER;2|DOBRA");
}

TEST_P(SetorProcessoProducao, LookupsAnswerTheChosenRowOfTheCompanyOnly)
{
    // MT goes in before AC on purpose, so the expected list can only come out right if the lookup
    // sorts by description.
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO, ORDEM) VALUES (:E, 'MT', 'MONTAGEM', 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO, ORDEM) VALUES (:E, 'AC', 'ACABAMENTO', 1)",
             {{"E", EmpresaAtual}});
    // A sector of a second company, which must not appear in the list of the current one.
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'XX', 'DE OUTRA EMPRESA')",
             {{"E", outra}});
    executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 7, 'SOLDA')",
             {{"E", EmpresaAtual}});

    ScriptedDialogs d;
    {
        // The lookup reads these globals when it opens, so they are set before it is built.
        IndicePesquisaNome = "IDXDESCRICAO_SETOR";
        ModoPesquisa = "n";
        TextoPesquisa.clear();
        CodigoSelecionado = 0;
        Tfrmcons_setor_producao c;
        c.show();
        JanelaConsulta& j = c.janela();
        QStringList descricoes;
        for (int i = 0; i < j.rowCount(); ++i)
            descricoes << j.value(i, j.columnIndex("DESCRICAO")).toString().trimmed();
        EXPECT_EQ(descricoes, (QStringList{"ACABAMENTO", "MONTAGEM"}));
        j.setCurrentRow(1);
        c.escolher();
        // Sector codes are letters, so the answer comes back in TextoPesquisa, the same global
        // that carried the search text in.
        EXPECT_EQ(TextoPesquisa, "MT");
    }
    {
        IndicePesquisaNome = "IDXDESCRICAO_PROCESSO_PRODUCAO";
        // Cleared so that nothing set by an earlier lookup takes part in this one.
        IndicePesquisaAlternativo.clear();
        ModoPesquisa = "n";
        TextoPesquisa.clear();
        CodigoSelecionado = 0;
        Tfrmcons_processo_producao c;
        c.show();
        // Stops the test if the list is empty, since row 0 is selected next.
        ASSERT_EQ(c.janela().rowCount(), 1);
        c.janela().setCurrentRow(0);
        c.escolher();
        // Process codes are numbers, so this lookup answers in CodigoSelecionado and not in the
        // text.
        EXPECT_EQ(CodigoSelecionado, 7);
    }
    // The form opener knows all four by the names the code fields use.
    for (const char* nome : {"Tfrmcons_setor_producao", "Tfrmcad_setor_producao", "Tfrmcons_processo_producao",
                             "Tfrmcad_processo_producao"})
        EXPECT_TRUE(FormularioRegistrado(QString::fromLatin1(nome))) << nome;
    // This row belongs to the second company and not to the current one, so it is removed here by
    // its own company code.
    executar("DELETE FROM SETOR WHERE EMPRESA = :E", {{"E", outra}});
}

KELMARIS_ON_BOTH_ENGINES(SetorProcessoProducao);

} // namespace
