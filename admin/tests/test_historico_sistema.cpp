/*
 * Tests the system history report form against a real database, from its filters to the printed
 * pages. The fixture seeds users, two screens and access to the form, and each test adds the log
 * rows it needs before driving the form. Some tests read the SQL and parameters built from the
 * filters, others count the rows these return, and others read the text of a saved PDF or of the
 * preview. Message boxes and modal dialogs are answered by scripts, which must be set up before
 * the action that opens them.
 */
#include "admin/urel_mapa_historico_sistema.h"

#include "frames/formularios.h"
#include "tests/support/relatorios_teste.h"
#include "platform/report/preview.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using relatoriosteste::RelatorioTeste;

namespace {

class HistoricoSistema : public RelatorioTeste {
protected:
    // Users 1, 2 and 5 leave gaps in the codes on purpose: the default user range must end at 5,
    // the highest code of this company, and not at 9, which belongs to another one.
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        usuario(1, QStringLiteral("ADMIN"));
        usuario(2, QStringLiteral("MARIA"));
        usuario(5, QStringLiteral("JOAO"));
        // Another company's user must not show in this company's ranges.
        usuario(9, QStringLiteral("OUTRA"), EmpresaAtual + 500);
        // MATCHING (CADASTRO) turns the insert into an update when the code already exists, so the
        // row can be seeded before every test without a duplicate key. The NAME_FORM stored here
        // is what lets AbrirHistoricoSistemaRegistro find screen 38101 from a form name.
        sql(QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                           "(38101, 'CADASTRO DE PRODUTOS TESTE', 'frmcad_produto_teste', 38000) MATCHING (CADASTRO)"));
        sql(QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                           "(38102, 'CADASTRO DE CLIENTES TESTE', 'frmcad_cliente_teste', 38000) MATCHING (CADASTRO)"));
        permitir(QStringLiteral("frmrel_mapa_historico_sistema"), 38100);
    }

    // Writes one log row in a transaction of its own and commits it, so the row is there for the
    // form's query whichever transaction that query uses. The tests number rows per user, so user
    // 2 can hold numbers 1 and 2 while user 1 also has a number 1.
    void log(int usuarioLog, int numero, const QDateTime& data, int tela, const QString& referencia,
             const QString& status, const QString& observacao = QString())
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO, DATA, TELA_SISTEMA, "
                                       "REFERENCIA, OBSERVACAO, STATUS) VALUES (:E, :U, :N, :D, :T, :R, :O, :S)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("U", usuarioLog);
        q.setInt("N", numero);
        q.setDateTime("D", data);
        q.setInt("T", tela);
        q.setString("R", referencia);
        q.setString("O", observacao);
        q.setString("S", status);
        q.execute();
        tr.commit();
    }

    // The screen with the test's own screen range and a March period.
    std::unique_ptr<Tfrmrel_mapa_historico_sistema> tela()
    {
        // The dates are left alone: March 2024 is the period the form itself opens with, as
        // DefaultsAndClearRestoreThem checks. Only the screens are narrowed, to 38101 and 38102,
        // so that other rows of TELA_SISTEMA play no part.
        auto t = std::make_unique<Tfrmrel_mapa_historico_sistema>();
        t->edttela_inicial->buscar(38101);
        t->edttela_final->buscar(38102);
        return t;
    }

    // Puts the query built from the current filters into the form's own query1 and runs it,
    // skipping the checks and messages of PrepararRelatorio. Zero rows is therefore a plain result
    // here and not a warning.
    static int linhas(Tfrmrel_mapa_historico_sistema& t)
    {
        t.ConsultaAtual().aplicar(*t.query1);
        t.query1->open();
        return t.query1->recordCount();
    }
};

// The part of the SQL that no filter changes, line by line as the form must build it. Both joins
// are outer joins, so a log row whose user or screen no longer exists is still listed. The period
// is half open, with the day after the last one as its excluded end, so times late on the last day
// are kept.
const QStringList linhasComuns = {
    "select l.usuario l_usuario, u.login u_nome_usuario, l.data l_data,",
    "l.tela_sistema l_tela_sistema, t.descricao t_descricao_tela,",
    "l.referencia l_referencia, l.observacao l_observacao, l.status l_status",
    "from log_sistema l",
    "left outer join usuario_sistema u on (u.empresa = l.empresa and u.cadastro = l.usuario)",
    "left outer join tela_sistema t on (t.cadastro = l.tela_sistema)",
    "where l.empresa = :empresa",
    "and l.data >= :data_inicial and l.data < :data_seguinte",
    "and l.usuario between :usuario_inicial and :usuario_final",
    "and l.tela_sistema between :tela_inicial and :tela_final",
};

// Closing lines when the report is grouped by screen. The order starts with the description, and
// the screen code after it keeps two screens with equal descriptions in separate groups. Grouping
// by l.numero, which is not selected, keeps two log entries apart even when all the visible
// columns are equal.
const QStringList porTela = {
    "group by l.tela_sistema, t.descricao, l.data, l.numero, l.usuario, u.login,",
    "l.referencia, l.observacao, l.status",
    "order by t.descricao, l.tela_sistema, l.data, l.numero, u.login, l.usuario,",
    "l.referencia, l.observacao, l.status",
};

// Closing lines when the report is grouped by user: the login leads, and the user code after it
// separates users whose logins are equal or missing.
const QStringList porUsuario = {
    "group by l.usuario, u.login, l.data, l.numero, l.tela_sistema, t.descricao,",
    "l.referencia, l.observacao, l.status",
    "order by u.login, l.usuario, l.data, l.numero, t.descricao, l.tela_sistema,",
    "l.referencia, l.observacao, l.status",
};

} // namespace

TEST_P(HistoricoSistema, SqlLinesAndParametersOfEachFilterCombination)
{
    // Four rows, one insertion, two changes and one deletion, spread so that each filter below
    // picks a different share of them. The row counts of the cases follow from these lines.
    log(1, 1, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), 38101, "CAMISA POLO ( 15 )", "Inclusão", "preço 10");
    log(2, 1, QDateTime(QDate(2024, 3, 3), QTime(9, 0)), 38101, "CAMISA POLO ( 15 )", "Alteração", "preço 12");
    log(2, 2, QDateTime(QDate(2024, 3, 4), QTime(9, 0)), 38102, "JOSE DA SILVA ( 7 )", "Exclusão");
    log(5, 1, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 38102, "JOSE DA SILVA ( 7 )", "Alteração", "fone novo");

    struct Caso {
        // Shown by SCOPED_TRACE when an expectation fails, as the loop would otherwise not tell
        // which case broke.
        const char* nome;
        // Index in cbstatus: 0 is no filter, 1 insertions, 2 deletions and 3 changes.
        int status;
        QString referencia, observacao;
        bool agruparUsuario;
        QStringList extras;       // lines between the conditions and the grouping
        QVariantMap parametros;   // text parameters expected besides the fixed ones
        int linhas;
    };
    // The last case combines all the filters: of the two changes only the one by user 5 has both
    // "( 7 )" in its reference and "fone" in its remark, so one row is left. It also fixes the
    // order of the extra lines: status, reference, remark. A reference of three blanks must add
    // neither a line nor a parameter.
    const std::vector<Caso> casos = {
        {"everything, by screen", 0, "", "", false, {}, {}, 4},
        {"everything, by user", 0, "", "", true, {}, {}, 4},
        {"insertions", 1, "", "", false, {"and l.status = 'Inclusão'"}, {}, 1},
        {"deletions", 2, "", "", true, {"and l.status = 'Exclusão'"}, {}, 1},
        {"changes", 3, "", "", false, {"and l.status = 'Alteração'"}, {}, 2},
        {"reference contains", 0, "POLO", "", false, {"and l.referencia like :referencia"},
         {{"referencia", "%POLO%"}}, 2},
        {"blank reference is no filter", 0, "   ", "", false, {}, {}, 4},
        {"remark contains", 0, "", "preço", true, {"and l.observacao like :observacao"},
         {{"observacao", "%preço%"}}, 2},
        {"changes, reference and remark", 3, "( 7 )", "fone", true,
         {"and l.status = 'Alteração'", "and l.referencia like :referencia", "and l.observacao like :observacao"},
         {{"referencia", "%( 7 )%"}, {"observacao", "%fone%"}}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new form for each case, so no filter set by the previous one carries over.
        auto t = tela();
        t->cbstatus->setCurrentIndex(c.status);
        t->edtreferencia->setText(c.referencia);
        t->edtobservacao->setText(c.observacao);
        t->cbusuario->setChecked(c.agruparUsuario);
        const SqlRelatorio consulta = t->ConsultaAtual();

        // Compares whole lists, so a line that is missing, added or out of place fails even if the
        // SQL would return the same rows.
        EXPECT_EQ(consulta.linhas(), linhasComuns + c.extras + (c.agruparUsuario ? porUsuario : porTela));
        EXPECT_EQ(consulta.valorParametro("empresa").toInt(), EmpresaAtual);
        EXPECT_EQ(consulta.valorParametro("data_inicial").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        // The bound end is midnight after the final date: 31/03/2024 on the form becomes
        // 01/04/2024 00:00, which the SQL excludes with "<".
        EXPECT_EQ(consulta.valorParametro("data_seguinte").toDateTime(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        EXPECT_EQ(consulta.valorParametro("usuario_inicial").toInt(), 1);
        EXPECT_EQ(consulta.valorParametro("usuario_final").toInt(), 5);
        EXPECT_EQ(consulta.valorParametro("tela_inicial").toInt(), 38101);
        EXPECT_EQ(consulta.valorParametro("tela_final").toInt(), 38102);
        // Seven parameters are fixed: the company and the two ends of the period, of the users and
        // of the screens. The status goes into the SQL as a literal from a closed list, so it adds
        // none, while each text filter adds one.
        EXPECT_EQ(consulta.parametros().size(), 7 + c.parametros.size());
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it)
            EXPECT_EQ(consulta.valorParametro(it.key()), it.value()) << it.key().toStdString();
        // Runs the query as well, since matching text alone would not prove that the engine
        // accepts it and that the parameters select the right rows.
        EXPECT_EQ(linhas(*t), c.linhas);
    }
}

TEST_P(HistoricoSistema, WholeFirstDayFromMidnightAndLastDayToItsEnd)
{
    // One row on each side of both ends of the period. The first is one second too early and the
    // last falls exactly on the excluded midnight, so only the two between them may be listed.
    log(1, 1, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), 38101, "antes", "Inclusão");
    log(1, 2, QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)), 38101, "meia-noite do primeiro dia", "Inclusão");
    log(1, 3, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 500)), 38101, "fim do ultimo dia", "Inclusão");
    // The last fraction of a second the engine keeps (a tenth of a millisecond).
    executar("UPDATE LOG_SISTEMA SET DATA = '2024-03-31 23:59:59.9995' WHERE EMPRESA = :E AND NUMERO = 3",
             {{"E", EmpresaAtual}});
    log(1, 4, QDateTime(QDate(2024, 4, 1), QTime(0, 0, 0)), 38101, "depois", "Inclusão");
    auto t = tela();
    testsupport::ScriptedDialogs dialogos;
    // Must succeed before the loop, which walks the rows this call leaves in query1.
    ASSERT_TRUE(t->PrepararRelatorio());
    QStringList referencias;
    for (t->query1->first(); !t->query1->eof(); t->query1->next())
        referencias << t->query1->field("L_REFERENCIA").asString();
    // Checks the order too: both rows are of one screen, so the date decides.
    EXPECT_EQ(referencias, QStringList({"meia-noite do primeiro dia", "fim do ultimo dia"}));
}

TEST_P(HistoricoSistema, TypedTextIsBoundSoQuotesAndSqlMatchLiterally)
{
    log(1, 1, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), 38102, "D'AVILA & CIA ( 3 )", "Inclusão");
    log(1, 2, QDateTime(QDate(2024, 3, 2), QTime(9, 5)), 38102, "OUTRO ( 4 )", "Inclusão");
    auto t = tela();
    t->edtreferencia->setText("D'AVILA");
    // The typed text must travel only as a parameter. Finding it in the SQL would mean it was
    // pasted in, and its quote would then end the literal early.
    EXPECT_FALSE(t->ConsultaAtual().texto().contains("AVILA"));
    EXPECT_EQ(linhas(*t), 1);
    // Pasted into the SQL, this text would make the condition true and return both rows. Bound, it
    // is only a string that neither reference contains.
    t->edtreferencia->setText("' or '1'='1");
    EXPECT_EQ(linhas(*t), 0);
}

TEST_P(HistoricoSistema, DefaultsAndClearRestoreThem)
{
    // Built directly and not through tela(), which would replace the default screen range that is
    // checked here.
    auto t = std::make_unique<Tfrmrel_mapa_historico_sistema>();
    EXPECT_EQ(t->windowTitle(), QString("Mapa do Histórico do Sistema..."));
    EXPECT_EQ(TituloTelaAtiva, QString("Mapa do Histórico do Sistema..."));
    EXPECT_EQ(t->edtdata_inicial->texto(), QString("01/03/2024"));
    EXPECT_EQ(t->edtdata_final->texto(), QString("31/03/2024"));
    EXPECT_EQ(t->cbstatus->currentText(), QString("Todos"));
    EXPECT_EQ(t->edtusuario_inicial->edit->text(), QString("1"));
    EXPECT_EQ(t->edtusuario_inicial->nome->text(), QString("ADMIN"));
    EXPECT_EQ(t->edtusuario_final->edit->text(), QString("5"));
    EXPECT_EQ(t->edtusuario_final->nome->text(), QString("JOAO"));
    {
        db::Transaction tr(banco);
        // The expected range is read from the table, since it may hold screens besides the two
        // seeded ones. The bounds in the query leave out codes outside 1 to 99999999.
        db::Query q(tr, "SELECT MIN(CADASTRO), MAX(CADASTRO) FROM TELA_SISTEMA WHERE CADASTRO BETWEEN 1 AND 99999999");
        q.open();
        EXPECT_EQ(t->edttela_inicial->valor(), q.field(0).asInt());
        EXPECT_EQ(t->edttela_final->valor(), q.field(1).asInt());
    }
    EXPECT_FALSE(t->cbusuario->isChecked());

    // Moves one field of each kind away from its default, so that a field the clearing forgets
    // shows up in the checks after it.
    t->edtdata_inicial->definir(QDate(2020, 1, 1));
    t->cbstatus->setCurrentIndex(2);
    t->edtusuario_final->definir("2", "MARIA");
    t->edtreferencia->setText("x");
    t->cbusuario->setChecked(true);
    t->show();
    // Focus is tracked for the active window only, so without this the final focusWidget check
    // could not hold.
    QApplication::setActiveWindow(t.get());
    t->edtreferencia->setFocus();
    // F5 is sent to the field that has the focus, not to the form, to show that the shortcut works
    // while the user is typing. It must clear the filters and bring the focus back to the first
    // date.
    QTest::keyClick(t->edtreferencia, Qt::Key_F5);
    EXPECT_EQ(t->edtdata_inicial->texto(), QString("01/03/2024"));
    EXPECT_EQ(t->cbstatus->currentIndex(), 0);
    EXPECT_EQ(t->edtusuario_final->valor(), 5);
    EXPECT_TRUE(t->edtreferencia->text().isEmpty());
    EXPECT_FALSE(t->cbusuario->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), t->edtdata_inicial->edit);
}

TEST_P(HistoricoSistema, LeavingAUserFieldShowsTheLoginOrRefusesAUserNotHere)
{
    auto t = tela();
    t->show();
    QApplication::setActiveWindow(t.get());
    QLineEdit* edit = t->edtusuario_inicial->edit;
    // Types as a user would: Ctrl+A selects the old code so the new one replaces it, and Return
    // leaves the field, which is what starts the lookup. Events are processed before typing and
    // after Return so that pending focus changes take effect first.
    const auto digitar = [edit](const QString& texto) {
        edit->setFocus();
        QApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, texto);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    };
    digitar("2");
    EXPECT_EQ(t->edtusuario_inicial->nome->text(), QString("MARIA"));
    // A user of another company does not exist here: refused where it was
    // typed, the typing kept.
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    digitar("9");
    // User 9 does exist in the table, but for another company, so this message also proves that
    // the lookup is limited to the current one.
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("O código 9 não está cadastrado em Usuário Inicial. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(edit->text(), QString("9"));
    EXPECT_TRUE(t->edtusuario_inicial->nome->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_P(HistoricoSistema, NothingSelectedWarnsAndAsksNoDestination)
{
    auto t = tela();
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    t->Imprimir();
    // Exactly one message and no dialog: the empty result has to stop Imprimir before the
    // destination is asked for.
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    EXPECT_TRUE(dialogos.dialogsShown().empty());
}

TEST_P(HistoricoSistema, InvalidDateStopsThePrint)
{
    auto t = tela();
    // Set straight into the inner edit, as a complete date that does not exist: February 2024 ends
    // on the 29th.
    t->edtdata_final->edit->setText("31/02/2024");
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    t->btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), QString("Data Final não Informada ou Inválido. Verifique..."));
    EXPECT_TRUE(dialogos.dialogsShown().empty());
}

TEST_P(HistoricoSistema, PdfGroupedByUserAndByScreen)
{
    log(1, 1, QDateTime(QDate(2024, 3, 2), QTime(8, 15, 30)), 38101, "CAMISA POLO ( 15 )", "Inclusão");
    log(2, 1, QDateTime(QDate(2024, 3, 3), QTime(14, 0, 5)), 38102, "JOSE DA SILVA ( 7 )", "Alteração",
        "fone alterado");
    // A user removed since: listed with an empty name.
    log(7, 1, QDateTime(QDate(2024, 3, 4), QTime(16, 45, 0)), 38101, "CALCA JEANS ( 16 )", "Exclusão");
    QTemporaryDir pasta;

    // Opened from a menu entry: its pages carry the screen code.
    QAction menu("&1.9.9 - Mapa do Histórico do Sistema...");
    // Registers the form classes by name, which has to happen before AbrirFormulario can create
    // one from its name.
    RegistrarTelasRelatoriosSistema();
    auto* t = qobject_cast<Tfrmrel_mapa_historico_sistema*>(
        AbrirFormulario("Tfrmrel_mapa_historico_sistema", &menu, false));
    ASSERT_NE(t, nullptr);
    t->edttela_inicial->buscar(38101);
    t->edttela_final->buscar(38102);
    // User 7 has a log row but no user record, so the default end of 5 would leave it out. Setting
    // 99 with an empty name widens the range without a lookup.
    t->edtusuario_final->definir("99", QString());

    testsupport::ScriptedDialogs dialogos;
    t->cbusuario->setChecked(true);
    ASSERT_TRUE(t->PrepararRelatorio());
    const QString porUsuario = pasta.filePath("usuario.pdf");
    ASSERT_TRUE(t->qr_usuario->relatorio.savePdf(porUsuario));
    const QString texto = relatoriosteste::textoPdf(porUsuario);
    EXPECT_TRUE(texto.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Mapa do Historico do Sistema ( Todos ) de 01/03/2024 até 31/03/2024"));
    EXPECT_TRUE(texto.contains("Página: 1"));
    EXPECT_TRUE(texto.contains("Descrição da Tela do Sistema"));
    EXPECT_TRUE(texto.contains(QRegularExpression("1\\s+-\\s+ADMIN")));
    EXPECT_TRUE(texto.contains(QRegularExpression("02/03/2024\\s+08:15:30\\s+CADASTRO DE PRODUTOS TESTE\\s+CAMISA POLO "
                                                  "\\( 15 \\)\\s+Inclusão")));
    EXPECT_TRUE(texto.contains(QRegularExpression("03/03/2024\\s+14:00:05\\s+CADASTRO DE CLIENTES TESTE\\s+JOSE DA SILVA "
                                                  "\\( 7 \\)\\s+fone alterado\\s+Alteração")));
    // The removed user's group heading has the code and the dash with nothing after them up to the
    // end of the line.
    EXPECT_TRUE(texto.contains(QRegularExpression("\\n\\s+7 -\\s*\\n")));
    // pdftotext shortens the run of blanks before "Fone:".
    EXPECT_TRUE(texto.contains(QRegularExpression("Rua das Flores, 10 - 89000-000 - Centro - Blumenau - SC\\s+Fone: "
                                                  "\\(47\\) 3333-1234")));
    EXPECT_TRUE(texto.contains("Tela: 1.9.9"));
    // Groups follow the logins: ADMIN, MARIA, then the removed user (no login).
    EXPECT_LT(texto.indexOf("ADMIN"), texto.indexOf("MARIA"));

    // The same form prints again with the other grouping. PrepararRelatorio has to run once more,
    // because the query still holds the rows ordered by user.
    t->cbusuario->setChecked(false);
    ASSERT_TRUE(t->PrepararRelatorio());
    const QString porTelaPdf = pasta.filePath("tela.pdf");
    ASSERT_TRUE(t->qr_tela_sistema->relatorio.savePdf(porTelaPdf));
    const QString texto2 = relatoriosteste::textoPdf(porTelaPdf);
    EXPECT_TRUE(texto2.contains("Usuário do Sistema")) << texto2.toStdString();
    EXPECT_TRUE(texto2.contains(QRegularExpression("38102\\s+-\\s+CADASTRO DE CLIENTES TESTE")));
    EXPECT_TRUE(texto2.contains(QRegularExpression("04/03/2024\\s+16:45:00\\s+CALCA JEANS \\( 16 \\)\\s+Exclusão")));
    // Groups follow the screens' descriptions: CLIENTES before PRODUTOS.
    EXPECT_LT(texto2.indexOf("CADASTRO DE CLIENTES TESTE"), texto2.indexOf("CADASTRO DE PRODUTOS TESTE"));
    EXPECT_TRUE(texto2.contains("Tela: 1.9.9"));
    t->close();
}

TEST_P(HistoricoSistema, PrintsThroughTheDestinationDialogToThePreview)
{
    log(1, 1, QDateTime(QDate(2024, 3, 2), QTime(8, 15, 30)), 38101, "CAMISA POLO ( 15 )", "Inclusão");
    auto t = tela();
    testsupport::ScriptedDialogs dialogos;
    // Stands in for the user at the destination dialog, picking the screen and confirming. The
    // returned result is what tells Imprimir to go on.
    dialogos.onDialog([](QDialog& d) {
        auto& destino = dynamic_cast<TfrmDestino&>(d);
        d.show();
        // No text printing for this report.
        EXPECT_FALSE(destino.cbDOS->isEnabled());
        EXPECT_FALSE(destino.cbDOS->isChecked());
        destino.rbVideo->click();
        destino.btnOk->click();
        return d.result();
    });
    QStringList paginas;
    // Collects the text of each item on each page of the preview, then closes the window so that
    // the print can finish. The hook must be in place before Imprimir is called.
    telasteste::aoAbrirModal([&paginas](QWidget* janela) {
        auto* previa = qobject_cast<report::PreviewDialog*>(janela);
        ASSERT_NE(previa, nullptr);
        for (const auto& pagina : previa->document().pages)
            for (const auto& item : pagina.items)
                paginas << item.text;
        janela->close();
    });
    t->Imprimir();
    // 1 is the value left by choosing rbVideo in the dialog.
    EXPECT_EQ(DestinoImpressao, 1);
    EXPECT_EQ(TituloTelaAtiva, t->windowTitle());
    EXPECT_TRUE(paginas.contains("CAMISA POLO ( 15 )")) << paginas.join('|').toStdString();
    // Not opened from a menu entry: no stamp.
    EXPECT_FALSE(paginas.join('|').contains("Tela: "));
}

TEST_P(HistoricoSistema, RecordScreenOpensItPrefilledAndGetsItsTitleBack)
{
    // Gives the two globals the values they would have with a record screen open, so that the end
    // of the test can tell whether the history form put them back.
    TituloTelaAtiva = "Cadastro de Produtos...";
    TelaAtual = 38101;
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        auto& t = dynamic_cast<Tfrmrel_mapa_historico_sistema&>(d);
        d.show();
        // The show only checks access: the values set by the caller stay.
        EXPECT_TRUE(t.isVisible());
        // The period starts far back so the whole history of the record is listed, and not just
        // the current month as when the form is opened by itself.
        EXPECT_EQ(t.edtdata_inicial->texto(), QString("01/01/1990"));
        EXPECT_EQ(t.edtdata_final->texto(), QString("31/03/2024"));
        EXPECT_EQ(t.cbstatus->currentText(), QString("Todos"));
        EXPECT_EQ(t.edttela_inicial->valor(), 38101);
        EXPECT_EQ(t.edttela_final->valor(), 38101);
        EXPECT_EQ(t.edttela_final->nome->text(), QString("CADASTRO DE PRODUTOS TESTE"));
        EXPECT_EQ(t.edtreferencia->text(), QString("CAMISA POLO ( 15 )"));
        // Asks the form for its own focus widget, which does not depend on the window being
        // active.
        EXPECT_EQ(t.focusWidget(), t.edtdata_inicial->edit);
        d.close();
        return int(QDialog::Rejected);
    });
    // The form name leads to screen 38101, used for both ends of the range, and the description
    // and code are joined as "CAMISA POLO ( 15 )", the way the log writes its references.
    AbrirHistoricoSistemaRegistro("frmcad_produto_teste", "CAMISA POLO", "15");
    EXPECT_EQ(TituloTelaAtiva, QString("Cadastro de Produtos..."));
    EXPECT_EQ(TelaAtual, 38101);
}

TEST_P(HistoricoSistema, RefusedAccessClosesTheScreen)
{
    // Replaces the access given in SetUp with one that must refuse the current user.
    permitir(QStringLiteral("frmrel_mapa_historico_sistema"), 38100, QStringLiteral("1"));
    RegistrarTelasRelatoriosSistema();
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    // A refused form is reported as a null pointer, so callers must test the result before using
    // it.
    EXPECT_EQ(AbrirFormulario("Tfrmrel_mapa_historico_sistema", nullptr, false), nullptr);
    EXPECT_TRUE(dialogos.lastText().startsWith("Usuário sem Permissão de Acesso."));
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated, which this line does
// for both database engines.
KELMARIS_ON_BOTH_ENGINES(HistoricoSistema);
