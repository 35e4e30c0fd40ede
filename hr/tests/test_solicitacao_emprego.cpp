// Job applications: hiring an applicant, the screen's header-first rule for
// former jobs and photos, the CPF rules, and the printed employee sheet and
// application form (text values, graphic layouts, the photo from its blob).
#include "frames/dialogos.h"
#include "hr/contratacao_solicitacao.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucad_solicitacao_emprego.h"
#include "printing/ficha_funcionario.h"
#include "printing/ficha_solicitacao_emprego.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/numero_tomado.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

const QString cpfA = QStringLiteral("123.456.789-09");
const QString cpfB = QStringLiteral("529.982.247-25");
const QString cpfC = QStringLiteral("111.444.777-35");

// A valid CPF no other test uses: the employee check looks at every company
// of the shared test database.
QString cpfNovo()
{
    static int base = 100000000 + static_cast<int>(QRandomGenerator::global()->bounded(800000000));
    QList<int> d;
    for (const QChar c : QString::number(base++))
        d << c.digitValue();
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d[i] * (n + 1 - i);
        d << soma * 10 % 11 % 10;
    }
    QString t;
    for (int v : d)
        t += QString::number(v);
    return t.left(3) + '.' + t.mid(3, 3) + '.' + t.mid(6, 3) + '-' + t.right(2);
}

QByteArray jpeg(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "JPG");
    return bytes;
}

} // namespace

class SolicitacaoEmprego : public TelasRH {
protected:
    void solicitacao(int codigo, const QString& nome, const QVariantMap& outros = {}, int empresa = 0)
    {
        inserirLinha(QStringLiteral("SOLICITACAO_EMPREGO"),
                     {{"EMPRESA", empresa ? empresa : EmpresaAtual}, {"CADASTRO", codigo}, {"NOME", nome},
                      {"INATIVO", "1"}, {"CEP", "89.010-000"}},
                     outros);
    }
    void experiencia(int cadastro, int seq, const QString& empresa)
    {
        executar("INSERT INTO IT_SOLICITACAO_EMPREGO_EXP_PROF (EMPRESA, CADASTRO, SEQ, NOME_EMPRESA, CARGO, SALARIO) "
                 "VALUES (:E, :C, :S, :N, 'COSTUREIRA', 1500.5)",
                 {{"E", EmpresaAtual}, {"C", cadastro}, {"S", seq}, {"N", empresa}});
    }
    ResultadoContratacao contratar(int cadastro)
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        return CriarFuncionarioDaSolicitacao(tr, EmpresaAtual, cadastro);
    }
};

// Another station hires the same person after this one read the application
// and before it stores the employee, its own hire still open: this hire waits
// for it, finds its employee, and the person is hired once.
TEST_P(SolicitacaoEmprego, ThePersonHiredMeanwhileByAnotherStationIsNotHiredTwice)
{
    referencias();
    const QString cpf = cpfNovo();
    solicitacao(1, QStringLiteral("ANA PAULA"), {{"CPF", cpf}});

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    TravarCpfFuncionario(trB);
    db::Query insB(trB, QStringLiteral("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CPF) VALUES (:E, 900, "
                                       "'ANA PAULA', :CPF)"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.setString(QStringLiteral("CPF"), cpf);
    insB.execute();
    testsupport::ConfirmacaoAtrasada commitB(trB);
    const ResultadoContratacao r = contratar(1);
    commitB.esperar();
    EXPECT_EQ(r.avaliacao.decisao, DecisaoContratacao::JaFuncionario);
    EXPECT_EQ(ler("SELECT LIST(CADASTRO) FROM FUNCIONARIO WHERE CPF = :CPF", {{"CPF", cpf}}), QStringLiteral("900"));
}

// The employee made from each application, against the company's employees.
TEST_P(SolicitacaoEmprego, HiringTakesTheCompanysNextCodeAndRefusesWhatItMust)
{
    referencias();
    const QString cpfA = cpfNovo(), cpfB = cpfNovo(), cpfC = cpfNovo();
    const int outra = testsupport::novaEmpresa();
    // Another company's employee with a higher code; a person employed there is an employee already.
    const QString cpfOutra = cpfNovo();
    executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CPF) VALUES (:E, 500, 'OUTRA EMPRESA', :CPF)",
             {{"E", outra}, {"CPF", cpfOutra}});
    funcionario(1, QStringLiteral("ATIVO"), {{"CPF", cpfB}});
    funcionario(2, QStringLiteral("DEMITIDA"), {{"CPF", cpfC}, {"DATA_DEMISSAO", QDate(2023, 5, 2)}});
    const QString cursos = QString(300, QLatin1Char('C'));
    solicitacao(1, QStringLiteral("ANA PAULA"),
                {{"CPF", cpfA}, {"CURSOS", cursos}, {"RG", "12345"}, {"TITULO_ELEITORAL", "998877"},
                 {"GRAU_ESCOLAR", "MEDIO"}, {"DATA_NASCIMENTO", QDate(1990, 4, 20)}});
    solicitacao(2, QStringLiteral("SEM CPF"));
    solicitacao(3, QStringLiteral("DEMITIDA"), {{"CPF", cpfC}});
    solicitacao(4, QStringLiteral("JA FUNCIONARIA"), {{"CPF", cpfB}});
    solicitacao(5, QStringLiteral("CPF ERRADO"), {{"CPF", "123.456.789-00"}});
    solicitacao(6, QStringLiteral("FUNCIONARIA DE OUTRA EMPRESA"), {{"CPF", cpfOutra}});

    const struct {
        int cadastro;
        DecisaoContratacao decisao;
        const char* trecho;
    } casos[] = {
        {99, DecisaoContratacao::NaoGravada, "Grave a solicitação"},
        {2, DecisaoContratacao::CpfInvalido, "não tem um C.P.F. válido"},
        {5, DecisaoContratacao::CpfInvalido, "não tem um C.P.F. válido"},
        {3, DecisaoContratacao::FuncionarioDemitido, "funcionário demitido ou inativo 2 - DEMITIDA"},
        {4, DecisaoContratacao::JaFuncionario, "Este pessoa já está cadastrada como funcionário"},
        {6, DecisaoContratacao::JaFuncionario, "Este pessoa já está cadastrada como funcionário"},
        {1, DecisaoContratacao::Criar, ""},
        // Hired once, the same application is refused the second time.
        {1, DecisaoContratacao::JaFuncionario, "Este pessoa já está cadastrada como funcionário"},
    };
    for (const auto& c : casos) {
        const ResultadoContratacao r = contratar(c.cadastro);
        EXPECT_EQ(r.avaliacao.decisao, c.decisao) << c.cadastro;
        EXPECT_TRUE(r.avaliacao.mensagem.contains(QString::fromUtf8(c.trecho))) << r.avaliacao.mensagem.toStdString();
    }
    // Code 3, after the company's 1 and 2 (the other company's 500 does not count).
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME, CPF, RG, TITULO_ELEITOR, GRAU_ESCOLAR, CEP, INATIVO, SALARIO, "
                     "ADICIONAL_NOTURNO, UTILIZA_VALE_TRANSPORTE, CHAR_LENGTH(OBSERVACAO), "
                     "IIF(DATA_ADMISSAO = CURRENT_DATE, 'HOJE', 'OUTRO DIA') "
                     "FROM FUNCIONARIO WHERE EMPRESA = :E AND CADASTRO > 2",
                     {{"E", EmpresaAtual}}),
              QStringList{"3|ANA PAULA|" + cpfA + "|12345|998877|MEDIO|89.010-000|1|0|1|1|240|HOJE"});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");
}

// Other stations register employees under the codes this hiring is about to
// take, again and again: the employee goes under the next free code instead
// of the hiring being refused as a duplicate.
TEST_P(SolicitacaoEmprego, HiringPassesOverCodesOtherStationsTake)
{
    referencias();
    solicitacao(1, QStringLiteral("ANA PAULA"), {{"CPF", cpfNovo()}});
    NumeroTomadoPorOutraEstacao outra(
        [this](int codigo) {
            executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'OUTRA ESTACAO')",
                     {{"E", EmpresaAtual}, {"C", codigo}});
        },
        5);
    const ResultadoContratacao r = contratar(1);
    EXPECT_EQ(r.avaliacao.decisao, DecisaoContratacao::Criar);
    EXPECT_EQ(outra.tomados(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.funcionario, 6);
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME FROM FUNCIONARIO WHERE EMPRESA = :E AND CADASTRO > 4 ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"5|OUTRA ESTACAO", "6|ANA PAULA"}));
}

// "Criar Funcionário" on the screen: asked first, a history row after.
TEST_P(SolicitacaoEmprego, CreateEmployeeButtonAsksAndWritesNoHistory)
{
    referencias();
    solicitacao(7, QStringLiteral("BRUNO LIMA"), {{"CPF", cpfNovo()}});
    ScriptedDialogs d;
    Tfrmcad_solicitacao_emprego t;
    t.show();
    // A new application on screen has nothing stored to hire.
    d.answer(ui::Button::Yes).answerOk();
    t.criarFuncionario();
    EXPECT_TRUE(d.lastText().startsWith("Grave a solicitação"));
    t.carregar(7);
    d.answer(ui::Button::No);
    t.criarFuncionario();
    EXPECT_EQ(d.lastText(), "Deseja realmente gerar o cadastro de funcionário?");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    d.answer(ui::Button::Yes).answerOk();
    t.criarFuncionario();
    EXPECT_EQ(d.lastText(), "Cadastro criado com sucesso!");
    EXPECT_EQ(ler("SELECT NOME FROM FUNCIONARIO WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}),
              "BRUNO LIMA");
    EXPECT_TRUE(historico().isEmpty());
    // Courses longer than the employee's remark: the employee keeps what fits
    // and the user is told.
    solicitacao(8, QStringLiteral("CARLA DIAS"), {{"CPF", cpfNovo()}, {"CURSOS", QString(300, QLatin1Char('C'))}});
    t.carregar(8);
    d.answer(ui::Button::Yes).answerOk().answerOk();
    QTest::mouseClick(t.btnvisualizar, Qt::LeftButton);
    EXPECT_EQ(d.lastText(), "Os Cursos da Solicitação têm 300 caracteres. A Observação do Funcionário guarda os 240 "
                            "primeiros. Verifique...");
    EXPECT_EQ(ler("SELECT CHAR_LENGTH(OBSERVACAO) FROM FUNCIONARIO WHERE EMPRESA = :E AND CADASTRO = 2",
                  {{"E", EmpresaAtual}}),
              "240");
    t.close();
}

// A new application: today's date, active, no former jobs; saving with F10
// asks to print and starts the next one; a CPF of a stored application asks
// before loading it.
TEST_P(SolicitacaoEmprego, NewApplicationSavedAndAStoredCpfAsksBeforeLoading)
{
    referencias();
    solicitacao(1, QStringLiteral("CARLA DIAS"), {{"CPF", cpfB}});
    ScriptedDialogs d;
    Tfrmcad_solicitacao_emprego t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro da Solicitação de Emprego...");
    EXPECT_EQ(t.edtCadastro->text(), "2");
    EXPECT_EQ(t.query1->field("INATIVO").asString(), "1");
    EXPECT_EQ(t.query1->field("DATA_CADASTRO").asDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(t.dbexperiencia->dados.recordCount(), 0);

    // Without a name, then without a postal code.
    d.answerOk();
    t.gravar(ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Nome do Solicitante não informado. Preencha o campo para poder salvar o registro...");
    t.query1->field("NOME").setString(QStringLiteral("DANIEL COSTA"));
    t.dsquery->reload();
    d.answerOk();
    t.gravar(ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Cidade do Solicitante não informado. Preencha o campo para poder salvar o registro...");

    // The CPF of application 1: "Não" keeps what was typed.
    t.edtcpf->setFocus();
    telasteste::digitar(t.edtcpf, QStringLiteral("52998224725"));
    t.edtnome->setFocus();
    t.dsquery->storeAll();
    d.answer(ui::Button::No);
    t.sairCpf();
    EXPECT_TRUE(d.lastText().contains("solicitação de emprego 1 - CARLA DIAS"));
    EXPECT_EQ(t.query1->field("NOME").asString(), "DANIEL COSTA");
    EXPECT_EQ(t.query1->field("CPF").asString(), cpfB);
    d.answer(ui::Button::Yes);
    t.sairCpf();
    EXPECT_EQ(t.edtCadastro->text(), "1");
    EXPECT_EQ(t.query1->field("NOME").asString(), "CARLA DIAS");

    // A ten-digit CPF is refused.
    t.limpar();
    t.edtcpf->setFocus();
    telasteste::digitar(t.edtcpf, QStringLiteral("1234567890"));
    t.edtnome->setFocus();
    t.dsquery->storeAll();
    d.answerOk();
    t.sairCpf();
    EXPECT_EQ(d.lastText(), "C.P.F. inválido. Verifique...");

    t.limpar();
    t.query1->field("NOME").setString(QStringLiteral("DANIEL COSTA"));
    t.query1->field("CEP").setString(QStringLiteral("89.010-000"));
    t.query1->field("DATA_NASCIMENTO").setValue(QDateTime(QDate(2000, 3, 16), QTime()));
    t.dsquery->reload();
    d.answer(ui::Button::No);
    t.gravar(ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Deseja imprimir o cadastro do solicitante?");
    EXPECT_EQ(ler("SELECT NOME || '|' || IDADE || '|' || INATIVO FROM SOLICITACAO_EMPREGO WHERE EMPRESA = :E AND CADASTRO = 2",
                  {{"E", EmpresaAtual}}),
              "DANIEL COSTA|23|1");
    EXPECT_EQ(t.edtCadastro->text(), "3");
    EXPECT_EQ(historico(), QStringList{"Inclusão|DANIEL COSTA ( 2 )"});
    t.close();
}

// Another station stores the code a new application shows: entering the
// former jobs stores the application under the next code, and the row, the
// photo and its header stay together.
TEST_P(SolicitacaoEmprego, FormerJobsAndPhotoStayWithTheirOwnApplication)
{
    referencias();
    ScriptedDialogs d;
    Tfrmcad_solicitacao_emprego t;
    t.show();
    ASSERT_EQ(t.edtCadastro->text(), "1");
    t.query1->field("NOME").setString(QStringLiteral("ELISA"));
    t.query1->field("CEP").setString(QStringLiteral("89.010-000"));
    t.dsquery->reload();
    // The other station's application takes code 1 meanwhile, with a former job.
    solicitacao(1, QStringLiteral("OUTRA ESTACAO"));
    experiencia(1, 1, QStringLiteral("FIRMA DA OUTRA"));

    d.answerOk();
    ASSERT_TRUE(t.dbexperiencia->aoEntrar());
    EXPECT_EQ(d.lastText(), "O código 1 já estava em uso. O registro foi gravado com o código 2.");
    EXPECT_EQ(t.edtCadastro->text(), "2");
    auto& g = t.dbexperiencia->dados;
    g.field("NOME_EMPRESA").setString(QStringLiteral("TECELAGEM SUL"));
    g.field("DATA_ENTRADA").setValue(QDateTime(QDate(2019, 1, 10), QTime()));
    g.field("DATA_SAIDA").setValue(QDateTime(QDate(2021, 3, 15), QTime()));
    ASSERT_TRUE(t.dbexperiencia->gravarPendente());

    QTemporaryDir pasta;
    const QString foto = pasta.filePath("foto.jpg");
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg(40, 50));
    }
    const QString texto = pasta.filePath("nao_imagem.jpg");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem");
    }
    d.answerOk();
    EXPECT_FALSE(t.carregarFoto(texto));
    EXPECT_EQ(d.lastText(), "O arquivo escolhido não é uma imagem.");
    EXPECT_TRUE(t.carregarFoto(foto));
    EXPECT_TRUE(t.imgfoto->hasPicture());
    d.answer(ui::Button::No);
    t.gravar(ui::Trigger::Key);

    EXPECT_EQ(linhas("SELECT S.CADASTRO, S.NOME, I.SEQ, I.NOME_EMPRESA, I.TEMPO_TRABALHANDO, "
                     "IIF(S.FOTO IS NULL, 'SEM FOTO', 'FOTO') FROM SOLICITACAO_EMPREGO S "
                     "JOIN IT_SOLICITACAO_EMPREGO_EXP_PROF I ON I.EMPRESA = S.EMPRESA AND I.CADASTRO = S.CADASTRO "
                     "WHERE S.EMPRESA = :E ORDER BY S.CADASTRO, I.SEQ",
                     {{"E", EmpresaAtual}})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "1|OUTRA ESTACAO|1|FIRMA DA OUTRA||SEM FOTO\n"
              "2|ELISA|1|TECELAGEM SUL|2 ANOS, 2 MESES E 5 DIAS|FOTO");
    t.close();
}

// A photo chosen for a stored application is posted, not saved: closing the
// screen asks nothing and the stored application keeps no photo.
TEST_P(SolicitacaoEmprego, PhotoNotSavedIsTakenBackWhenTheScreenCloses)
{
    referencias();
    solicitacao(4, QStringLiteral("GUSTAVO"));
    QTemporaryDir pasta;
    const QString foto = pasta.filePath("foto.jpg");
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg(30, 40));
    }
    ScriptedDialogs d;
    {
        Tfrmcad_solicitacao_emprego t;
        t.show();
        t.carregar(4);
        ASSERT_TRUE(t.carregarFoto(foto));
        EXPECT_TRUE(t.imgfoto->hasPicture());
        t.close();
    }
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(ler("SELECT IIF(FOTO IS NULL, 'SEM FOTO', 'FOTO') FROM SOLICITACAO_EMPREGO WHERE EMPRESA = :E AND CADASTRO = 4",
                  {{"E", EmpresaAtual}}),
              "SEM FOTO");
}

// The lookup opens on the active applications by registration date, with the
// city of each postal code; F5 lists the inactive ones too.
TEST_P(SolicitacaoEmprego, LookupListsActiveApplicationsByDateAndF5AddsTheInactive)
{
    referencias();
    solicitacao(1, QStringLiteral("ZELIA"), {{"DATA_CADASTRO", QDate(2024, 3, 10)}});
    solicitacao(2, QStringLiteral("ALICE"), {{"DATA_CADASTRO", QDate(2024, 3, 12)}, {"INATIVO", "2"}});
    solicitacao(3, QStringLiteral("MARCOS"), {{"DATA_CADASTRO", QDate(2024, 1, 5)}, {"CEP", QVariant()}});
    const auto nomes = [](Tfrmcons_solicitacao_emprego& c) {
        QStringList r;
        JanelaConsulta& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex(QStringLiteral("NOME"))).toString() + QLatin1Char('/') +
                     j.value(i, j.columnIndex(QStringLiteral("CIDADE"))).toString();
        return r.join(QLatin1Char(',')).toStdString();
    };
    TextoPesquisa = QStringLiteral("ZELIA");
    Tfrmcons_solicitacao_emprego c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "Consulta da Solicitação de Emprego...");
    EXPECT_EQ(nomes(c), "MARCOS/,ZELIA/BLUMENAU");
    QTest::keyClick(c.grade, Qt::Key_F5);
    EXPECT_TRUE(c.ckInativos->isChecked());
    EXPECT_EQ(nomes(c), "MARCOS/,ZELIA/BLUMENAU,ALICE/BLUMENAU");
    c.close();
}

// ---- printed documents ------------------------------------------------------------------

TEST_P(SolicitacaoEmprego, EmployeeSheetValuesInTheirPositions)
{
    referencias();
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO TESTE') MATCHING (CADASTRO)");
    const QString obs = QString(61, QLatin1Char('A')) + QString(61, QLatin1Char('B')) + QString(28, QLatin1Char('C'));
    funcionario(42, QStringLiteral("MARIA"),
                {{"CEP", "89.010-000"}, {"DEPARTAMENTO", 1}, {"CARGO", 1}, {"HORARIO", 1}, {"BANCO", 1},
                 {"AGENCIA", "0123"}, {"NUMERO_CONTA", "9876-5"}, {"SALARIO", 1850.5}, {"NUMERO_CARTAO_PONTO", 77},
                 {"PIS", "123"}, {"ADICIONAL_NOTURNO", "2"}, {"ADICIONAL_PERICULOSIDADE", "1"},
                 {"DATA_ADMISSAO", QDate(2020, 2, 3)}, {"OBSERVACAO", obs}});
    const QVariantMap linha = LinhaFichaFuncionario(EmpresaAtual, 42);
    const QStringList v = ValoresFichaFuncionario(linha);
    ASSERT_EQ(v.size(), 35);
    const QList<QPair<int, QString>> esperados = {
        {1, "000042"},
        {2, "MARIA"},
        {6, "89.010-000 BLUMENAU SC"},
        {16, "1 - BANCO TESTE  Agencia  0123  Nr. Conta  9876-5"},
        {17, "03/02/2020"},
        {20, "1850,5"},
        {22, "             77"},
        {25, "       123"},
        {27, "PRODUCAO"},
        {29, "COMERCIAL"},
        {30, "X"},
        {31, ""},
        {32, ""},
        {34, QString(61, QLatin1Char('A'))},
        {35, QString(61, QLatin1Char('B'))},
    };
    for (const auto& [posicao, valor] : esperados)
        EXPECT_EQ(v.at(posicao - 1), valor) << posicao;
    // The graphic ticks: "(X)" yes, "(  )" no, nothing when unset.
    EXPECT_EQ(MarcaAdicional(QStringLiteral("2")), "(X)");
    EXPECT_EQ(MarcaAdicional(QStringLiteral("1")), "(  )");
    EXPECT_EQ(MarcaAdicional(QVariant()), "");
    EXPECT_TRUE(LinhaFichaFuncionario(EmpresaAtual, 43).isEmpty());

    // Two copies in text mode: the sheet twice in the port's file.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // The graphic sheet writes the salary as money is written here.
    {
        LayoutFichaFuncionario grafica(linha, QStringLiteral("EMPRESA TESTE"));
        const QString pdf = pasta.filePath("ficha.pdf");
        ASSERT_TRUE(grafica.relatorio().savePdf(pdf));
        const QString texto = pdfteste::textoPdf(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("1850,50"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("1850.50")));
    }
    QDir().mkpath(pasta.filePath("docs"));
    {
        QFile modelo(pasta.filePath("docs/ficha_funcionario.kvp"));
        ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
        modelo.write("FICHA ______\r\nNOME ______________________________\r\n");
    }
    // The text printer as a preview, read as it is shown.
    PortaImpressora1 = QStringLiteral("saida.TXT");
    testsupport::PreviasMostradas previas;
    NumeroDocumento = 42;
    ScriptedDialogs d;
    d.onDialog(relatoriosteste::destinoImpressoraTexto());
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* copias = dynamic_cast<Tfrmselecao_copias_imprimir*>(janela);
        ASSERT_NE(copias, nullptr);
        EXPECT_EQ(copias->lbtexto->text(), "Confirma Impressão da Ficha do Funcionário ?");
        copias->edtcopias->setValue(2);
        copias->btnSim->click();
    });
    EXPECT_TRUE(ImprimirFichaFuncionario(nullptr));
    QFile saida(ArquivoImpressora.previa());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(saida.readAll());
    EXPECT_EQ(texto.count("FICHA 000042"), 2);
    EXPECT_EQ(texto.count("NOME MARIA"), 2);

    // Not on file: told, nothing asked.
    NumeroDocumento = 43;
    d.answerOk();
    EXPECT_FALSE(ImprimirFichaFuncionario(nullptr));
    EXPECT_EQ(d.lastText(), MensagemFichaInexistente);
}

TEST_P(SolicitacaoEmprego, ApplicationFormValuesBandsAndPhoto)
{
    referencias();
    lista("SITUACAO_SOLICITACAO_EMPREGO", 1, QStringLiteral("EM ANALISE"));
    const QString qualificacao = QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7");
    solicitacao(12345, QStringLiteral("FERNANDA ROCHA"),
                {{"CPF", cpfA}, {"DATA_CADASTRO", QDate(2024, 3, 1)}, {"DATA_NASCIMENTO", QDate(1994, 3, 20)},
                 {"QUALIFICACAO_PROFISSIONAL", qualificacao}, {"PRETENCAO_SALARIAL", 2500.0},
                 {"NOME_EMPRESA_01", "FIXA UM"}, {"PERIODO_04", "2010-2012"}, {"SITUACAO", 1},
                 {"TRABALHANDO_ATUALMENTE", "Não"}, {"DATA_SAIDA_ULTIMO_EMPREGO", QDate(2023, 1, 15)},
                 {"FOTO", jpeg(60, 80)}});
    for (int seq = 1; seq <= 3; ++seq)
        experiencia(12345, seq, QStringLiteral("EMPREGO NUMERO %1").arg(seq));
    solicitacao(8, QStringLiteral("FOTO ESTRAGADA"), {{"FOTO", QByteArray("nao e jpeg")}});

    const QList<QVariantMap> linhas = LinhasSolicitacaoEmprego(EmpresaAtual, 12345);
    ASSERT_EQ(linhas.size(), 3);
    const QStringList v = ValoresSolicitacaoEmprego(linhas.first());
    ASSERT_EQ(v.size(), 38);
    const QList<QPair<int, QString>> esperados = {
        {1, "012345"}, {2, "DATA: 01/03/2024"}, {3, "FERNANDA ROCHA"}, {7, "89.010-000 BLUMENAU SC"},
        {20, "2500"},  {21, "L1"},              {26, "L6"},             {27, "FIXA UM"},
        {28, ""},      {37, "2010-2012"},       {38, ""},
    };
    for (const auto& [posicao, valor] : esperados)
        EXPECT_EQ(v.at(posicao - 1), valor) << posicao;

    // The graphic form: the photo from the blob, one band per former job.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    LayoutSolicitacaoEmprego layout(linhas, QDate(2024, 3, 15));
    EXPECT_FALSE(layout.foto().isNull());
    EXPECT_EQ(layout.foto().size(), QSize(60, 80));
    const QString pdf = pasta.filePath("solicitacao.pdf");
    ASSERT_TRUE(layout.relatorio().savePdf(pdf));
    const QString texto = pdfteste::textoPdf(pdf);
    for (int seq = 1; seq <= 3; ++seq)
        EXPECT_EQ(texto.count(QStringLiteral("EMPREGO NUMERO %1").arg(seq)), 1) << seq;
    EXPECT_EQ(texto.count("Empresa:"), 3);
    EXPECT_TRUE(texto.contains("29 ano(s)"));
    EXPECT_TRUE(texto.contains("1 ANO E 2 MESES")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("DATA: 01/03/2024"));
    // Nothing of the photo went through a file of the server folder.
    EXPECT_FALSE(QDir(pasta.filePath("temp")).exists());

    // A blob that is no picture: an empty frame, the form still laid out.
    LayoutSolicitacaoEmprego estragada(LinhasSolicitacaoEmprego(EmpresaAtual, 8), QDate(2024, 3, 15));
    EXPECT_TRUE(estragada.foto().isNull());
    ASSERT_TRUE(estragada.relatorio().savePdf(pasta.filePath("estragada.pdf")));
    // Without former jobs the form prints no band for them.
    EXPECT_EQ(pdfteste::textoPdf(pasta.filePath("estragada.pdf")).count("Empresa:"), 0);
}

KELMARIS_ON_BOTH_ENGINES(SolicitacaoEmprego);
