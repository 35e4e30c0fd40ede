// The register of the drivers who bring goods in, with their plates, and the
// register of the company's own vehicles.
#include "parties/tests/fornecedores_teste.h"
#include "parties/ucad_motorista.h"
#include "parties/ucad_veiculo.h"
#include "parties/ucons_motorista.h"
#include "parties/ucons_veiculo.h"
#include "frames/uconsulta.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using testsupport::ScriptedDialogs;
using namespace fornecedoresteste;

namespace {

const QString faltaMotorista = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

void preencherMotorista(Tfrmcad_motorista& t)
{
    const QVariantMap valores{{"NOME", "JOSE MOTORISTA"}, {"ENDERECO", "RUA DA BALANCA"}, {"CEP", CepBlumenau},
                              {"FONE", "(047)3333-4444"}};
    for (auto it = valores.begin(); it != valores.end(); ++it)
        t.query1->field(it.key()).setValue(it.value());
}

// A new driver filled in, the focus put into his plates (entering stores him),
// returning his code.
int entrarNasPlacas(Tfrmcad_motorista& t)
{
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherMotorista(t);
    telasparties::focarCampo(t, t.dbit_placa_motorista);
    return codigo;
}

// A plate typed key by key into the grid's current cell.
void digitarPlaca(Tfrmcad_motorista& t, const QString& placa)
{
    for (const QChar c : placa)
        QTest::keyClicks(t.focusWidget(), QString(c));
}

} // namespace

class MotoristasVeiculos : public Fornecedores {
protected:
    QStringList placas(int motorista)
    {
        return linhas("SELECT PLACA, REBOQUE FROM IT_MOTORISTA_PLACA WHERE EMPRESA = :E AND CADASTRO = :C "
                      "ORDER BY PLACA",
                      {{"E", EmpresaAtual}, {"C", motorista}});
    }
};

TEST_P(MotoristasVeiculos, DriverCodesFollowEveryCompanysHighest)
{
    const int maior = ler("SELECT COALESCE(MAX(CADASTRO), 0) FROM MOTORISTA").toInt();
    const int outraEmpresa = testsupport::novaEmpresa();
    executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'DE OUTRA EMPRESA')",
             {{"E", outraEmpresa}, {"C", maior + 40}});
    ScriptedDialogs d;
    Tfrmcad_motorista t;
    t.show();
    EXPECT_EQ(t.edtCadastro->text().toInt(), maior + 41);

    // A CPF and a CNPJ typed bare are stored punctuated, the CNPJ whole.
    const auto digitarCpf = [&t](const QString& numero) {
        telasparties::focarCampo(t, t.EDTCPF);
        telasteste::digitar(t.EDTCPF, numero);
        telasparties::focarCampo(t, t.EDTRG);
    };
    digitarCpf("11144477735");
    EXPECT_EQ(t.query1->field("CPF").asString(), "111.444.777-35");
    digitarCpf("11222333000181");
    EXPECT_EQ(t.query1->field("CPF").asString(), CnpjValido);
    preencherMotorista(t);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT CPF FROM MOTORISTA WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", maior + 41}}),
              CnpjValido);
    EXPECT_TRUE(d.shown().empty());
    // The number of a driver of the company brings that driver, without a word.
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    digitarCpf("11.222.333/0001-81");
    EXPECT_EQ(t.edtCadastro->text().toInt(), maior + 41);
    EXPECT_EQ(t.query1->field("NOME").asString(), "JOSE MOTORISTA");
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(MotoristasVeiculos, PlatesOfADriver)
{
    ScriptedDialogs d;
    Tfrmcad_motorista t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    // Entering the plates with a field missing: told, nothing stored.
    d.answerOk();
    EXPECT_FALSE(t.entrarGrade());
    EXPECT_EQ(d.lastText(), "Nome do Motorista" + faltaMotorista);
    preencherMotorista(t);
    t.query1->field("ENDERECO").setValue(" ");
    d.answerOk();
    EXPECT_FALSE(t.entrarGrade());
    EXPECT_EQ(d.lastText(), "Endereço do Motorista" + faltaMotorista);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM MOTORISTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    preencherMotorista(t);
    ASSERT_TRUE(t.entrarGrade());
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|JOSE MOTORISTA ( %1 )").arg(codigo));

    auto& dados = t.dbit_placa_motorista->dados;
    const auto placa = [&](const QString& texto) {
        dados.append();
        dados.field("PLACA").setText(texto);
        dados.post();
    };
    placa("abc1234");
    placa("abc1d23");
    EXPECT_EQ(placas(codigo), (QStringList{"ABC-1234|", "ABC-1D23|"}));
    // The trailer mark toggled twice is empty again.
    t.alternarReboque(1);
    EXPECT_EQ(placas(codigo).value(1), "ABC-1D23|2");
    t.alternarReboque(1);
    EXPECT_EQ(placas(codigo).value(1), "ABC-1D23|");
    // The same plate twice for the driver: refused, an empty row in its place.
    d.answerOk();
    EXPECT_THROW(placa("ABC-1234"), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Placa Duplicada. Verifique...");
    QApplication::processEvents();
    EXPECT_EQ(dados.state(), db::DatasetState::Insert);
    EXPECT_TRUE(dados.field("PLACA").isNull());
    t.dbit_placa_motorista->cancelar();
    // A plate changed in place replaces its row.
    dados.first();
    dados.edit();
    dados.field("PLACA").setText("def5678");
    dados.post();
    EXPECT_EQ(placas(codigo), (QStringList{"ABC-1D23|", "DEF-5678|"}));
    // Deleting one plate (the one changed, still first on the screen) asks first.
    dados.first();
    ASSERT_EQ(dados.field("PLACA").asString(), "DEF-5678");
    d.answer(ui::Button::Yes);
    t.dbit_placa_motorista->excluirLinha();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente da placa?");
    t.dbit_placa_motorista->cancelar();
    EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|"});

    // F10 with a plate being typed stores it with the driver and starts a new one.
    dados.append();
    dados.field("PLACA").setText("ghi9012");
    t.query1->field("RG").setValue("1234567");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(historico().value(0), QStringLiteral("Alteração|JOSE MOTORISTA ( %1 )").arg(codigo));
    // Closing loses no plate posted.
    telasparties::digitarCodigo(t, QString::number(codigo));
    ASSERT_TRUE(t.entrarGrade());
    placa("jkl3456");
    t.close();
    EXPECT_EQ(placas(codigo), (QStringList{"ABC-1D23|", "GHI-9012|", "JKL-3456|"}));
    EXPECT_EQ(ler("SELECT RG FROM MOTORISTA WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", codigo}}),
              "1234567");
}

TEST_P(MotoristasVeiculos, CompanyVehicles)
{
    ScriptedDialogs d;
    Tfrmcad_veiculo t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    t.query1->field("DESCRICAO").setValue("CAMINHAO BAU");
    // No plate: stops at the plate.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Placa do Veículo" + faltaMotorista);
    EXPECT_EQ(t.focusWidget(), t.edtplaca);
    // A Mercosul plate typed through the mask is stored with its hyphen.
    telasparties::focarCampo(t, t.edtplaca);
    telasteste::digitar(t.edtplaca, "abc1d23");
    telasparties::focarCampo(t, t.edtcor);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT PLACA FROM VEICULO WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", codigo}}),
              "ABC-1D23");
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|CAMINHAO BAU ( %1 )").arg(codigo));
}

TEST_P(MotoristasVeiculos, TheVehicleLookup)
{
    const QString veiculo = QStringLiteral("INSERT INTO VEICULO (EMPRESA, CADASTRO, DESCRICAO, PLACA, INATIVO) "
                                           "VALUES (:E, :C, :D, :P, :I)");
    executar(veiculo, {{"E", EmpresaAtual}, {"C", 14}, {"D", "VAN BRANCA"}, {"P", "AAA-1111"}, {"I", "1"}});
    executar(veiculo, {{"E", EmpresaAtual}, {"C", 15}, {"D", "CAMINHAO TOCO"}, {"P", "BBB-2222"}, {"I", "1"}});
    executar(veiculo, {{"E", EmpresaAtual}, {"C", 16}, {"D", "CAMINHAO TRUCK"}, {"P", "CCC-3333"}, {"I", "2"}});
    ScriptedDialogs d;
    Tfrmcons_veiculo l;
    l.show();
    const auto codigos = [&l] {
        QList<int> r;
        for (int i = 0; i < l.janela().rowCount(); ++i)
            r << l.janela().codigo(i);
        return r;
    };
    // The active vehicles from the first description.
    EXPECT_TRUE(l.cbdescricao->isChecked());
    EXPECT_EQ(codigos(), (QList<int>{15, 14}));
    // A contains-search; the inactive one only with its box, in red.
    TextoPesquisa = QStringLiteral("*CAMINHAO");
    l.listar();
    EXPECT_EQ(codigos(), QList<int>{15});
    QTest::keyClick(l.grade, Qt::Key_F6);
    EXPECT_TRUE(l.cbinativo->isChecked());
    TextoPesquisa = QStringLiteral("*CAMINHAO");
    l.listar();
    EXPECT_EQ(codigos(), (QList<int>{15, 16}));
    EXPECT_EQ(l.modelo().data(l.modelo().index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Outside the description order a digit searches codes from its value.
    l.cbdescricao->click();
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(ModoPesquisa, "s");
        EXPECT_EQ(RotuloPesquisa, "Cadastro");
        prompt.show();
        prompt.edtprocura->setText("15");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(l.grade, Qt::Key_1);
    EXPECT_EQ(codigos(), (QList<int>{15, 16}));
    l.grade->setCurrentIndex(l.modelo().index(0, 0));
    l.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 15);
}

TEST_P(MotoristasVeiculos, TheDriverLookup)
{
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'TRANSPORTES DO MOTORISTA')",
             {{"E", EmpresaAtual}});
    const QString motorista = QStringLiteral("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME, CEP, TRANSPORTADORA) "
                                             "VALUES (:E, :C, :N, :CEP, :T)");
    const int base = ler("SELECT COALESCE(MAX(CADASTRO), 0) FROM MOTORISTA").toInt();
    executar(motorista, {{"E", EmpresaAtual}, {"C", base + 1}, {"N", "ZECA"}, {"CEP", CepBlumenau}, {"T", 5}});
    executar(motorista, {{"E", EmpresaAtual}, {"C", base + 2}, {"N", "ANTONIO"}, {"CEP", QVariant()}, {"T", QVariant()}});
    ScriptedDialogs d;
    ModoPesquisa = QStringLiteral("n");
    IndicePesquisaNome = QStringLiteral("IDXNOME_MOTORISTA");
    Tfrmcons_motorista l;
    l.show();
    EXPECT_EQ(l.windowTitle(), "Consulta dos Motoristas...");
    ASSERT_EQ(l.janela().rowCount(), 2);
    EXPECT_EQ(l.janela().codigo(0), base + 2);
    EXPECT_EQ(l.janela().value(1, l.janela().columnIndex("CIDADE")).toString(), "BLUMENAU");
    EXPECT_EQ(l.janela().value(1, l.janela().columnIndex("NOME_TRANSPORTADORA")).toString(), "TRANSPORTES DO MOTORISTA");
    // A letter searches the names.
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(RotuloPesquisa, "Nome do Motorista");
        prompt.show();
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(l.grade, Qt::Key_Z);
    ASSERT_GE(l.janela().rowCount(), 1);
    EXPECT_EQ(l.janela().codigo(0), base + 1);
    l.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, base + 1);
}

TEST_P(MotoristasVeiculos, PlatesTypedAndMarkedInTheGrid)
{
    ScriptedDialogs d;
    Tfrmcad_motorista t;
    const int codigo = entrarNasPlacas(t);
    GradeDetalhe* g = t.dbit_placa_motorista;
    // Entering stored the driver and gave him an empty plate row.
    ASSERT_EQ(g->modelo->rowCount(), 1);
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|JOSE MOTORISTA ( %1 )").arg(codigo));
    // A plate and Enter: the next row; Enter on an empty plate: "&Gravar".
    digitarPlaca(t, QStringLiteral("abc1d23"));
    telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|"});
    EXPECT_EQ(g->currentIndex().row(), 1);
    telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.focusWidget(), t.btnGravar);
    // A click on the stored plate's "Reboque" marks it a trailer's.
    const QRect celula = g->visualRect(g->modelo->index(0, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|2"});
    EXPECT_TRUE(d.shown().empty());
}

// Another station stores the same plate for the driver while this one types
// it: the check before the row is stored could not see it, the plate's key
// refuses the row, and the user is told as the check tells it; the plate is
// stored once.
TEST_P(MotoristasVeiculos, APlateAnotherStationStoresMeanwhileIsToldAsDuplicated)
{
    ScriptedDialogs d;
    Tfrmcad_motorista t;
    const int codigo = entrarNasPlacas(t);
    ASSERT_EQ(t.dbit_placa_motorista->modelo->rowCount(), 1);
    const db::Database estacaoB = open();
    db::Transaction trB(estacaoB, db::readCommittedNoWait());
    db::Query q(trB, QStringLiteral("INSERT INTO IT_MOTORISTA_PLACA (EMPRESA, CADASTRO, PLACA) VALUES (:E, :C, "
                                    "'ABC-1D23')"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.execute();
    digitarPlaca(t, QStringLiteral("abc1d23"));
    d.answerOk();
    telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    trB.commit();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("Placa Duplicada. Verifique..."));
    EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|"});
}

// A plate typed in the grid and not stored is asked about on leaving, as typed
// fields are: stay with it, drop it, or store it before the screen closes.
TEST_P(MotoristasVeiculos, LeavingWithAPlateTypedInTheGridAsksFirst)
{
    const struct {
        bool fecharJanela; // the close box; else Esc
        ui::Button resposta;
        bool fica;
        QStringList placas;
    } casos[] = {{false, ui::Button::Cancel, true, {}},
                 {false, ui::Button::No, false, {}},
                 {true, ui::Button::Cancel, true, {}},
                 {true, ui::Button::Yes, false, {"ABC-1D23|"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fecharJanela ? "close box " : "Esc ") + std::to_string(int(c.resposta)));
        ScriptedDialogs d;
        Tfrmcad_motorista t;
        const int codigo = entrarNasPlacas(t);
        ASSERT_EQ(t.dbit_placa_motorista->modelo->rowCount(), 1);
        // The empty row the grid opened is no typing: nothing to ask.
        EXPECT_TRUE(d.shown().empty());
        digitarPlaca(t, QStringLiteral("abc1d23"));
        d.answer(c.resposta);
        if (c.fecharJanela)
            t.close();
        else
            telasparties::pressionar(t, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        EXPECT_EQ(t.isVisible(), c.fica);
        EXPECT_EQ(placas(codigo), c.placas);
        if (c.fica) {
            // Still typed: Enter stores it, and the screen then closes
            // without a question.
            telasparties::pressionar(t, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|"});
            const size_t perguntas = d.shown().size();
            t.close();
            EXPECT_FALSE(t.isVisible());
            EXPECT_EQ(d.shown().size(), perguntas);
        }
    }
}

// A plate typed in the grid and not stored is asked about by the step
// buttons and "Limpar" (F5), as by closing: stay with it, drop it, or store
// it before going on. The code field reached by a click stores the plate as
// the grid is left, and F7, F8 and F9 there have nothing to ask.
TEST_P(MotoristasVeiculos, StepsAndLimparWithAPlateTypedAskFirst)
{
    using T = Tfrmcad_motorista;
    const struct {
        const char* caminho;
        std::function<void(T&)> acionar;
        ui::Button resposta;
        int passo; // the driver shown after: -1 the previous, 0 this one, 1 the next, 2 a new one
    } casos[] = {
        {"<", [](T& t) { QTest::mouseClick(t.btnAnterior, Qt::LeftButton); }, ui::Button::Cancel, 0},
        {"<", [](T& t) { QTest::mouseClick(t.btnAnterior, Qt::LeftButton); }, ui::Button::No, -1},
        {">", [](T& t) { QTest::mouseClick(t.btnProximo, Qt::LeftButton); }, ui::Button::Yes, 1},
        {"<=", [](T& t) { QTest::mouseClick(t.btnProcurar, Qt::LeftButton); }, ui::Button::No, 0},
        {"F5", [](T& t) { telasparties::pressionar(t, Qt::Key_F5); }, ui::Button::Cancel, 0},
        {"F5", [](T& t) { telasparties::pressionar(t, Qt::Key_F5); }, ui::Button::Yes, 2},
    };
    const int maior = ler("SELECT COALESCE(MAX(CADASTRO), 0) FROM MOTORISTA").toInt();
    executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'ANTERIOR')",
             {{"E", EmpresaAtual}, {"C", maior + 1}});
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caminho) + " " + std::to_string(int(c.resposta)));
        ScriptedDialogs d;
        T t;
        const int codigo = entrarNasPlacas(t);
        ASSERT_EQ(codigo, maior + 2);
        executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'PROXIMO')",
                 {{"E", EmpresaAtual}, {"C", codigo + 1}});
        digitarPlaca(t, QStringLiteral("abc1d23"));
        d.answer(c.resposta);
        c.acionar(t);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        EXPECT_EQ(placas(codigo), c.resposta == ui::Button::Yes ? QStringList{"ABC-1D23|"} : QStringList{});
        if (c.passo == 2)
            EXPECT_GT(t.edtCadastro->text().toInt(), codigo + 1);
        else
            EXPECT_EQ(t.edtCadastro->text().toInt(), codigo + c.passo);
        if (c.resposta == ui::Button::Cancel)
            EXPECT_TRUE(t.dbit_placa_motorista->hasInput()) << "the plate is still there to be stored";
        t.dbit_placa_motorista->cancelar();
        executar("DELETE FROM IT_MOTORISTA_PLACA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM MOTORISTA WHERE EMPRESA = :E AND CADASTRO > :C", {{"E", EmpresaAtual}, {"C", maior + 1}});
    }

    // F7, F8 and F9 act in the code field: the click that takes the focus
    // there stores the plate, and the step has nothing to ask.
    for (const auto& [tecla, passo] : {std::pair{Qt::Key_F7, -1}, std::pair{Qt::Key_F8, 1}, std::pair{Qt::Key_F9, 0}}) {
        SCOPED_TRACE(int(tecla));
        ScriptedDialogs d;
        T t;
        const int codigo = entrarNasPlacas(t);
        executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'PROXIMO')",
                 {{"E", EmpresaAtual}, {"C", codigo + 1}});
        digitarPlaca(t, QStringLiteral("abc1d23"));
        QTest::mouseClick(t.edtCadastro, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(placas(codigo), QStringList{"ABC-1D23|"});
        QTest::keyClick(t.edtCadastro, tecla);
        QApplication::processEvents();
        EXPECT_EQ(t.edtCadastro->text().toInt(), codigo + passo);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        executar("DELETE FROM IT_MOTORISTA_PLACA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM MOTORISTA WHERE EMPRESA = :E AND CADASTRO > :C", {{"E", EmpresaAtual}, {"C", maior + 1}});
    }
}

// Another driver chosen in the lookup (F4 in the code field) takes the place
// of the one shown: what was typed there is asked about first, as a step asks.
TEST_P(MotoristasVeiculos, AnotherDriverChosenInTheLookupAsksAboutWhatWasTyped)
{
    const int outro = ler("SELECT COALESCE(MAX(CADASTRO), 0) FROM MOTORISTA").toInt() + 1;
    executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'OUTRO')",
             {{"E", EmpresaAtual}, {"C", outro}});
    for (const ui::Button resposta : {ui::Button::Cancel, ui::Button::No}) {
        SCOPED_TRACE(int(resposta));
        ScriptedDialogs d;
        Tfrmcad_motorista t;
        t.show();
        const int codigo = t.edtCadastro->text().toInt();
        telasparties::focarCampo(t, t.EDTRG);
        telasteste::digitar(t.EDTRG, QStringLiteral("4455"));
        telasteste::aoAbrirModal([outro](QWidget* janela) {
            CodigoSelecionado = outro;
            janela->close();
        });
        d.answer(resposta);
        telasteste::teclaNoCampo(t.edtCadastro, Qt::Key_F4);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        EXPECT_EQ(t.edtCadastro->text().toInt(), resposta == ui::Button::Cancel ? codigo : outro);
        EXPECT_EQ(t.EDTRG->text(), resposta == ui::Button::Cancel ? QStringLiteral("4455") : QString());
    }
}

KELMARIS_ON_BOTH_ENGINES(MotoristasVeiculos);
