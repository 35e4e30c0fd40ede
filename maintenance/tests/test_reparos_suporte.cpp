/*
 * Exercises the support repair tools at two levels: the formatting and arithmetic rules are called
 * directly on literal values, and whole tools are run by class name on a database. A database test
 * seeds rows for two companies, scripts the dialog answers in the order the tool asks for them,
 * runs the tool and compares the returned count, the last message and the rows read back. A hook
 * called around the writes can throw at a chosen point, which shows what survives a stop. Tools
 * that change tables or work on fixed company numbers get a database of their own, which takes the
 * place of the global dm while it lives. The company list, the hook, the server folder and the
 * station clock are globals too, so each test that sets them also puts them back.
 */
#include "maintenance/reparos_regras.h"
#include "maintenance/reparos_suporte.h"
#include "maintenance/tests/banco_legado.h"
#include "maintenance/usuporte.h"
#include "services/relogio.h"
#include "services/senhas.h"
#include "services/programas_companheiros.h"
#include "services/funcoes_arquivo.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/formularios.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

namespace {

// ---------------------------------------------------------------------------
// The rules

TEST(RegrasReparos, PhonesPostalCodesAndTaxNumbers)
{
    // One raw input with the result expected from both functions, because the same digits can be
    // read either way: the eleven digits of "04733334444" are a phone number with a leading zero
    // and also the length of a CPF.
    struct Caso {
        const char* entrada;
        const char* fone;
        const char* cnpjCpf;
    };
    // With ten digits the first one decides the split. "4733334444" is area 47 plus eight digits,
    // while "0473334444" already spells its area as 047 and leaves seven digits, padded with a
    // second blank. Inputs of 2 or 14 digits fit no phone form and come back unchanged.
    const Caso casos[] = {
        {"", "(   )     -    ", ""},
        {"12", "12", "12"},
        {"3334444", "(   )  333-4444", "3334444"},
        {"33334444", "(   ) 3333-4444", "33334444"},
        {"473334444", "(047)  333-4444", "473334444"},
        {"4733334444", "(047) 3333-4444", "4733334444"},
        {"0473334444", "(047)  333-4444", "0473334444"},
        {"04733334444", "(047) 3333-4444", "047.333.344-44"},
        {"11222333000181", "11222333000181", "11.222.333/0001-81"},
        {"529.982.247-25", "(529) 9822-4725", "529.982.247-25"},
        {"89.201-000", "(   ) 8920-1000", "89201000"},
    };
    for (const Caso& c : casos) {
        const QString e = QString::fromUtf8(c.entrada);
        EXPECT_EQ(FormatarTelefone(e), QString::fromUtf8(c.fone)) << c.entrada;
        EXPECT_EQ(MascararCnpjCpf(e), QString::fromUtf8(c.cnpjCpf)) << c.entrada;
    }
    // An empty code stays empty instead of becoming a mask of blanks or zeros. Five digits are
    // completed with "000", and digits past the eighth are cut, so "892010001" gives the same
    // result as "89201000".
    EXPECT_EQ(MascararCep(""), "");
    EXPECT_EQ(MascararCep("89201"), "89.201-000");
    EXPECT_EQ(MascararCep("89.201-000"), "89.201-000");
    EXPECT_EQ(MascararCep("892010001"), "89.201-000");
    for (const char* fone : {"(047) 3333-4444", "(   )  333-4444", "(047)  333-4444"})
        EXPECT_EQ(FormatarTelefone(QString::fromUtf8(fone)), QString::fromUtf8(fone)) << fone; // a second run keeps it
    // Each formatted number is 15 characters wide: 5 for the area in brackets, a blank, 4 digits,
    // the dash and 4 digits. Seven-digit numbers reach the same width through the extra blank.
    EXPECT_EQ(FormatarTelefone("4733334444").size(), 15);
}

// Both functions answer std::nullopt when a code is to be left alone, so a caller can tell "no
// change" from a new text. The first one brings a code to the four-level form and the second
// completes the fifth level.
TEST(RegrasReparos, ChartCodesWidenToTheLayout)
{
    // The old codes: a blank level for each of levels 2 to 4 not reached.
    EXPECT_EQ(MascararCodigoPlanoContas("1"), QString("1  .  .  ."));
    // Each level not reached becomes two blanks and a dot, so "01." grows to "01.  .  .  .", which
    // is 12 characters. That is the shortest length the level 5 rule below accepts.
    EXPECT_EQ(MascararCodigoPlanoContas("01."), QString("01.  .  .  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02."), QString("01.02.  .  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02.03."), QString("01.02.03.  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02.03.04"), std::nullopt);
    EXPECT_EQ(MascararCodigoPlanoContas("01.  .  .  .   "), std::nullopt); // already in the layout
    // Feeding the result back must give nothing to do; otherwise a second run of the tool would
    // widen the codes again.
    EXPECT_EQ(MascararCodigoPlanoContas(*MascararCodigoPlanoContas("01.")), std::nullopt);

    // Level 5: 12 to 14 characters gain blanks up to 15; others are left.
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04."), QString("01.02.03.04.   "));
    // The code has 13 characters, so two blanks bring it to 15.
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.5"), QString("01.02.03.04.5  "));
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.56"), QString("01.02.03.04.56 "));
    // At 15 characters the code is full, and at 11 (next line) it has no fourth dot yet, so
    // neither is touched.
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.567"), std::nullopt);
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04"), std::nullopt);
}

TEST(RegrasReparos, ObservationSplitsIntoThreeLines)
{
    const QString longa(150, QLatin1Char('a'));
    ObservacaoDividida d = DividirObservacao(longa);
    // A line holds at most 67 characters, so 150 become 67 + 67 + 16 and nothing is left for
    // resto.
    EXPECT_EQ(d.linhas[0].size(), 67);
    EXPECT_EQ(d.linhas[1].size(), 67);
    EXPECT_EQ(d.linhas[2].size(), 16);
    EXPECT_TRUE(d.resto.isEmpty());

    // A line break ends its line early: the ten x fill the first line alone, and the 80 y are cut
    // at 67, which leaves 13 for the third.
    d = DividirObservacao(QString(10, 'x') + "\r\n" + QString(80, 'y'));
    EXPECT_EQ(d.linhas[0], QString(10, 'x'));
    EXPECT_EQ(d.linhas[1], QString(67, 'y'));
    EXPECT_EQ(d.linhas[2], QString(13, 'y'));

    d = DividirObservacao("CURTA");
    EXPECT_EQ(d.linhas[0], "CURTA");
    EXPECT_TRUE(d.linhas[1].isEmpty() && d.linhas[2].isEmpty());

    // What does not fit is handed back, not lost.
    d = DividirObservacao("A\r\nB\r\nC\r\nD E");
    EXPECT_EQ(d.linhas[2], "C");
    // The caller has to look at resto, since only three lines exist and the fourth line of the
    // text ends up there.
    EXPECT_EQ(d.resto, "D E");
}

TEST(RegrasReparos, CommissionCostSpreadAndKeys)
{
    // Products 1000, items' commissions 30, discount 100, total 1100.
    const double p = PercentualComissaoItens(1000, 30);
    // 30 of commission on 1000 of products is 3%.
    EXPECT_DOUBLE_EQ(p, 3.0);
    // The discount comes off the products before the percentage applies, and the result is
    // restated over the document total: (1000 - 100) x 3% = 27, and 27 / 1100 = 2.4545...%,
    // rounded to 2.455. A title of 600 then carries 600 x 2.455% = 14.73.
    const double real = ComissaoRealTitulo(1000, 100, p, 1100);
    EXPECT_DOUBLE_EQ(real, 2.455);
    EXPECT_DOUBLE_EQ(ValorComissaoFatura(600, real), 14.73);
    // A zero product value or a zero total would be a divisor here, so both functions answer 0
    // instead of dividing.
    EXPECT_DOUBLE_EQ(PercentualComissaoItens(0, 30), 0.0);
    EXPECT_DOUBLE_EQ(ComissaoRealTitulo(1000, 0, 3, 0), 0.0);

    // Every component has a different value, so a term that is left out, added twice or given the
    // wrong sign changes the sum.
    ComponentesCompra c;
    c.preco = 100;
    c.ipi = 10;
    c.substituicao = 5;
    c.icms = 12;
    c.frete = 3;
    c.desconto = 2;
    c.pisCofins = 4;
    // With the last argument true the sum is 100 + 10 + 5 + 3 - 2 = 116: IPI and substitution are
    // added, while ICMS and PIS/COFINS are not deducted. With false the IPI drops out and the
    // other taxes are subtracted. A second argument of 0 leaves the ICMS of the components in use,
    // and 7 replaces it: 100 - 5 - 7 + 3 - 2 - 4 = 85.
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 0, true), 116);       // taxes are cost
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 0, false), 80);       // 100 - 5 - 12 + 3 - 2 - 4
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 7, false), 85);       // the item's ICMS stands for the material's

    // Every item its own proportional share: none absorbs the rounding, and
    // items that do not add up to the total never make the last one negative.
    const struct {
        double valor, total;
        std::vector<double> itens, partes;
    } rateios[] = {
        {10, 300, {100, 100, 100}, {3.333, 3.333, 3.333}},
        {10, 0, {100, 100}, {0, 0}},
        {30, 300, {100, 250}, {10, 25}},
        {30, 300, {100, 50}, {10, 5}},
    };
    // The vectors are compared for exact equality, so each share must come out rounded to three
    // decimals. 10 over three equal items gives 3.333 each, 9.999 in all, and the missing 0.001
    // stays missing. With items of 100 and 250 against a total of 300, the shares of 30 are 10 and
    // 25, more than the value itself. A total of 0 gives zeros.
    for (const auto& c : rateios)
        EXPECT_EQ(RatearValorProdutor(c.valor, c.total, c.itens), c.partes) << c.total << " " << c.itens.size();

    // The 44 digits become 11 groups of four parted by blanks, 54 characters in all.
    const QString chave = "42140112345678000199550010000001231000001234";
    EXPECT_EQ(MascararChaveAcesso(chave), QString("4214 0112 3456 7800 0199 5500 1000 0001 2310 0000 1234"));
    // A key that is masked already, or one digit short, yields no value, so it is neither masked
    // twice nor padded.
    EXPECT_EQ(MascararChaveAcesso(*MascararChaveAcesso(chave)), std::nullopt);
    EXPECT_EQ(MascararChaveAcesso(chave.left(43)), std::nullopt);
}

TEST(RegrasReparos, ClassificationMask)
{
    // Missing digits are filled with zeros on the right, so "84" becomes "8400.00.00", and a blank
    // code takes "9999.99.99". Inputs that are dotted already, longer than eight digits or broken
    // by a blank inside give no value and stay as they are.
    const std::pair<const char*, std::optional<QString>> casos[] = {
        {"84713012", QString("8471.30.12")}, {"847130", QString("8471.30.00")}, {"8471", QString("8471.00.00")},
        {"84", QString("8400.00.00")},       {"", QString("9999.99.99")},       {"  ", QString("9999.99.99")},
        {"8471.30.12", std::nullopt},        {"847130120", std::nullopt},       {"8471 30", std::nullopt},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(MascararClassificacaoFiscal(QString::fromUtf8(entrada)), esperado) << entrada;
    // A dot alone does not make the old form: "847." has one and is still refused, as are plain
    // digits.
    EXPECT_TRUE(ClassificacaoFormatoAntigo("8471.30.12"));
    EXPECT_FALSE(ClassificacaoFormatoAntigo("84713012"));
    EXPECT_FALSE(ClassificacaoFormatoAntigo("847."));
}

TEST(RegrasReparos, PeriodTitlesShareTheTotalAndTheirCommission)
{
    // 99.99 in two: the first takes what the rounding left.
    auto t = TitulosPeriodo(99.99, {30, 60, 0, 0}, "Fatura", 2);
    // The two zeros among the due days make no title, so four entries leave two. The size is
    // asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].dias, 30);
    EXPECT_EQ(t[1].dias, 60);
    // The later title takes the rounded share, 99.99 / 2 = 49.995 to 50.00, and the first takes
    // the rest, 99.99 - 50.00 = 49.99, so the sum matches the total to the cent.
    EXPECT_DOUBLE_EQ(t[0].valor, 49.99);
    EXPECT_DOUBLE_EQ(t[1].valor, 50.00);
    // The commissions are rounded for each title: 2% of 49.99 is 0.9998 and counts as 1.00.
    // Unrounded, the sum would be 1.9998 and this comparison would fail.
    EXPECT_DOUBLE_EQ(t[0].valorComissao + t[1].valorComissao, 2.0); // 0.9998 and 1.000
    EXPECT_EQ(t[1].statusComissao, "Creditado");
    // 100 in three sums to 100; a zero between due days is passed over.
    t = TitulosPeriodo(100, {0, 30, 0, 60, 90}, "", 5);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].dias, 30);
    EXPECT_DOUBLE_EQ(t[0].valor + t[1].valor + t[2].valor, 100.0);
    // 100 / 3 rounds to 33.33 for the two later titles, and 100 - 66.66 leaves 33.34 for the
    // first.
    EXPECT_DOUBLE_EQ(t[0].valor, 33.34);
    EXPECT_DOUBLE_EQ(t[0].valorComissao, 0.0); // no commission type
    // Paid on the first instalment: only the first title carries it.
    t = TitulosPeriodo(200, {30, 60}, QString::fromUtf8("Liquidação 1ª Parcela"), 1.5);
    // The title's value is 100, half of 200, so 1.5% gives 1.5. No status is set for this type,
    // whereas "Fatura" above marks its titles "Creditado".
    EXPECT_DOUBLE_EQ(t[0].valorComissao, 1.5);
    EXPECT_DOUBLE_EQ(t[1].valorComissao, 0.0);
    EXPECT_TRUE(t[0].statusComissao.isEmpty());
    // Without a positive due day the list is empty; no title due on the spot is made up in its
    // place.
    EXPECT_TRUE(TitulosPeriodo(100, {0, 0}, "Fatura", 2).empty());
}

TEST(RegrasReparos, RegistryMergeMatchesAndLogs)
{
    // Tells which tax numbers may join two registry rows. Blank texts and the all-zero masks of a
    // CPF or CNPJ are refused, because many unrelated customers can share them and would be merged
    // into one.
    const std::pair<QString, bool> documentos[] = {
        {"11.222.333/0001-81", true}, {".", true}, {"", false}, {"   ", false}, {"000.000.000-00", false},
        {"00.000.000/0000-00", false}, {"." + QString(17, ' '), false},
    };
    for (const auto& [documento, unificavel] : documentos)
        EXPECT_EQ(CnpjCpfUnificavel(documento), unificavel) << documento.toStdString();
    // The same code in the other company: registered alike, nothing to do.
    EXPECT_EQ(ParceiroJuncao(10, {7, 10}), std::nullopt);
    EXPECT_EQ(ParceiroJuncao(10, {}), std::nullopt);
    // With several candidates, none of them the same code, the first is taken, which here is also
    // the lowest. The others have to wait for a later pass.
    EXPECT_EQ(ParceiroJuncao(10, {7, 9}), 7);
    // The name carries the time to the minute only, so two runs within one minute write to the
    // same log.
    EXPECT_EQ(NomeLogJuncao("Juncao_cad_cliente_", QDateTime(QDate(2014, 3, 5), QTime(9, 7))),
              "Juncao_cad_cliente_05-03-2014_09-07.txt");
    // Company numbers are padded to two digits and registry codes are not. The row handed in first
    // leads the line, so company 2 can stand before company 1.
    EXPECT_EQ(LinhaLogJuncao("Cliente", 2, 9, 1, 502, 503),
              "Cliente Empresa 02 = 9 - Cliente Empresa 01 = 502 - Para Cadastro = 503");
}

// ---------------------------------------------------------------------------
// The tools on a database: two companies of the test sharing codes.

// A database of the test's own, for the tools that change the structure or
// need a column the earlier system's databases keep; the data module points
// at it while this lives.
class BancoProprio {
public:
    // Makes the database, builds a data module on it, remembers the module dm pointed at and only
    // then switches dm. The initialisers follow the order in which the members are declared.
    explicit BancoProprio(testsupport::Engine motor)
        : banco_(CriarBancoPrograma(motor)), modulo_(std::make_unique<Tdm>(banco_)), anterior_(dm)
    {
        dm = modulo_.get();
    }
    // Gives dm its former module back first, so it never points at a destroyed one. The module
    // goes before the database is dropped because it was built on that database.
    ~BancoProprio()
    {
        dm = anterior_;
        modulo_.reset();
        banco_.drop();
    }
    // A copy would restore dm and drop the same database a second time.
    BancoProprio(const BancoProprio&) = delete;
    BancoProprio& operator=(const BancoProprio&) = delete;

    // Runs one statement in a transaction of its own and commits it, so that the tool under test,
    // which opens its own transactions, finds the rows and the structure.
    void executar(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Transaction tr(banco_);
        db::Query q(tr);
        // A block of procedural SQL writes its local variables as ":I", just like parameters. With
        // the check left on they would be taken for parameters without a value, so it stays on
        // only when values are passed.
        q.setParamCheck(!parametros.isEmpty()); // DDL text is taken as it stands
        q.setSql(sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
        tr.commit();
    }
    // The rows, columns joined by "|", NULL as "<null>".
    QStringList linhas(const QString& sql, const QVariantMap& parametros = {})
    {
        // The transaction is only read from and is not committed.
        db::Transaction tr(banco_);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next()) {
            QStringList campos;
            // Texts are trimmed, so blanks at the end of a value do not show here; a test that
            // cares about them has to ask for CHAR_LENGTH. NULL gets a mark of its own to tell it
            // from an empty text.
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString().trimmed());
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

private:
    // Declared before the module so that it is built first and outlives it.
    db::Database banco_;
    std::unique_ptr<Tdm> modulo_;
    // The module dm pointed at before; it is only remembered here and not owned.
    Tdm* anterior_;
};

class Reparos : public TesteComModulo {
protected:
    // The base set-up runs first, since the company list is built from EmpresaAtual and
    // proximaEmpresa(). The list keeps the tools to the two companies of this test, and the hook
    // is cleared so that no tool starts with a failure armed by another test.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 7;
        outra = proximaEmpresa();
        EmpresasReparo = {EmpresaAtual, outra};
        AntesDeAlterarReparo = nullptr;
    }
    // The hooks capture local variables of the test by reference, so one left in place would reach
    // dead variables in the next test. It is therefore dropped here even if the test returned
    // early.
    void TearDown() override
    {
        EmpresasReparo.clear();
        AntesDeAlterarReparo = nullptr;
        TesteComModulo::TearDown();
    }
    // Runs a repair answering Sim to its question (confirmacoes 0: a value
    // is refused before it), the values given in turn.
    int rodar(const QString& classe, const QStringList& valores = {}, int confirmacoes = 1)
    {
        // The script has to match the dialogs one by one, so its order comes from the tool's own
        // description: the warning if there is one, then values and question in the order
        // valoresAntes gives, then the closing message. A tool with two dates asked first gets,
        // after any warning, date, date, Yes, OK.
        const FerramentaSuporte f = ReparoSuporte(classe);
        testsupport::ScriptedDialogs d;
        if (!f.aviso.isEmpty())
            d.answerOk();
        // Kept as a function because the questions come either before or after the values,
        // depending on the tool.
        const auto perguntas = [&] {
            for (int i = 0; i < confirmacoes; ++i)
                d.answer(ui::Button::Yes);
        };
        if (!f.valoresAntes)
            perguntas();
        // The global TextoPesquisa carries the typed text back to the tool. The function is called
        // later, when the dialog opens, so it keeps its own copy of the value.
        for (const QString& v : valores)
            d.onDialog([v](QDialog&) {
                TextoPesquisa = v;
                return QDialog::Accepted;
            });
        if (f.valoresAntes)
            perguntas();
        d.answerOk();
        // The result is the number of changes: 0 when there was nothing to do, and -1 when the
        // tool refused or failed. The last text is copied into the fixture because the dialog
        // script ends with this method.
        const int r = ExecutarFerramentaSuporte(*dm, f, nullptr, QStringLiteral("Suporte"));
        ultimaMensagem = d.lastText();
        return r;
    }
    // The same made to fail after `depois` rows were changed.
    int rodarFalhando(const QString& classe, int depois, const QStringList& valores = {}, int confirmacoes = 1)
    {
        // The throw comes on the hook's call number depois + 1. With 1 the first call passes and
        // the second fails, which leaves something to undo; with 0 the failure comes before any
        // change.
        int n = 0;
        AntesDeAlterarReparo = [&n, depois] {
            if (n++ == depois)
                throw std::runtime_error("falha provocada");
        };
        const int r = rodar(classe, valores, confirmacoes);
        // The hook refers to the local n, so it has to go before this method returns.
        AntesDeAlterarReparo = nullptr;
        // This message belongs to tools that undo everything as one unit. Tools that commit
        // document by document report where they stopped, so their tests set the hook themselves
        // and call rodar.
        EXPECT_TRUE(ultimaMensagem.startsWith("Nada foi alterado.")) << ultimaMensagem.toStdString();
        return r;
    }
    // Reads the history under the company at work, in the order it was written, although the
    // repairs also change rows of the other company.
    QStringList historico()
    {
        return linhas("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", EmpresaAtual}});
    }
    // The second company of the test. Its rows often share codes with the first one's, so that a
    // statement which forgets the company is noticed.
    int outra = 0;
    // Text of the last dialog of the latest rodar call; for a failed run it is the failure's
    // message.
    QString ultimaMensagem;
};

TEST_P(Reparos, RegistryMasksKeepEachCompanysValueAndFailWhole)
{
    // Both companies have a customer 1 with different values. An update by code alone would write
    // one company's tax number into the other.
    for (const auto& [empresa, cnpj, cep, fone] :
         {std::tuple{EmpresaAtual, "11222333000181", "89201", "4733334444"},
          std::tuple{outra, "52998224725", "", "33334444"}}) {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, CEP, CEP_ENTREGA, FONE) "
                 "VALUES (:E, 1, 'UM', :D, :C, NULL, :F)",
                 {{"E", empresa}, {"D", cnpj}, {"C", cep}, {"F", fone}});
    }
    // Three digits make neither a CPF nor a CNPJ, so this value must come through unchanged and
    // uncounted.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 2, 'DOIS', '123')", {{"E", outra}});
    const QString sql = "SELECT EMPRESA, CADASTRO, CNPJ_CPF, CEP, CEP_ENTREGA, FONE FROM CLIENTE WHERE EMPRESA IN (:A, :B) "
                        "ORDER BY EMPRESA, CADASTRO";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    const QStringList antes = linhas(sql, empresas);

    // A failure half-way leaves every row as it was.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_cnpj_cliente", 1), -1);
    // One change had been let through before the failure, so equality here means it was undone and
    // not merely that nothing had started.
    EXPECT_EQ(linhas(sql, empresas), antes);

    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_cliente"), 2);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso...\r"
                                                "2 registro(s) alterado(s)."));
    // Only one row counts: the other postal codes are empty or NULL, and those are not written at
    // all.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cep_cliente"), 1);
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_fone_cliente"), 2);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    EXPECT_EQ(linhas(sql, empresas),
              QStringList({e + "|1|11.222.333/0001-81|89.201-000||(047) 3333-4444",
                           o + "|1|529.982.247-25|||(   ) 3333-4444", o + "|2|123|||"}));
    // A second run finds nothing to change.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_cliente"), 0);
    // Two entries for three runs: the failed one leaves none, while the run that found nothing to
    // change is recorded like the one that changed two rows.
    EXPECT_EQ(historico().count(QString::fromUtf8("Máscaras... > CNPJ / CPF... > CLIENTE")), 2);

    // An empty registry says so and changes nothing.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_transportadora"), -1);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Não existem transportadoras cadastrados no sistema. Verifique..."));
}

TEST_P(Reparos, ChartMaskRewritesReferencesAndRefusesDuplicatesBeforeAnyWrite)
{
    // Both companies hold the same two codes, the second being a child of the first, so the chart
    // has four rows to rewrite.
    for (int empresa : {EmpresaAtual, outra})
        for (const char* codigo : {"01.", "01.02."})
            executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'CONTA')",
                     {{"E", empresa}, {"C", codigo}});
    // The account is named from three tables, in both companies, and CENTRO_CUSTO does so in a
    // column with another name. Rewriting the chart alone would leave these rows pointing at codes
    // that no longer exist.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'C')", {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, PLANO_CONTAS) "
             "VALUES (:E, 'NF', 1, 10, 1, 1, 50, '01.02.')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PLANO_CONTAS) VALUES (:E, 5, 'P', '01.')",
             {{"E", outra}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CODIGO_PLANO_CONTA_DESPESA) VALUES (:E, 3, 'CC', '01.02.')",
             {{"E", EmpresaAtual}});
    const QString plano = "SELECT EMPRESA, CADASTRO FROM PLANO_CONTAS WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};

    // A new code that already exists refuses the whole run, naming it.
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.02.  .  .', 'JA EXISTE')",
             {{"E", outra}});
    // In company 2 of the test "01.02." would become "01.02.  .  .", which the added row already
    // holds. The whole chart is compared afterwards, so a partial rewrite of the other codes would
    // show as well.
    const QStringList antes = linhas(plano, empresas);
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_plano_contas"), -1);
    EXPECT_TRUE(ultimaMensagem.contains("01.02.  .  .")) << ultimaMensagem.toStdString();
    EXPECT_EQ(linhas(plano, empresas), antes);
    // Deleting by description removes only the conflicting row, leaving the four original codes
    // for the runs that follow.
    executar("DELETE FROM PLANO_CONTAS WHERE EMPRESA = :E AND DESCRICAO = 'JA EXISTE'", {{"E", outra}});

    // Four changes are let through, and the receivable must still show its old code afterwards:
    // the chart and the rows that name it are undone together.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_plano_contas", 4), -1);
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "01.02.");

    // The count covers the four chart rows; the three references rewritten with them are not added
    // to it.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_plano_contas"), 4);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    EXPECT_EQ(linhas(plano, empresas),
              QStringList({e + "|01.  .  .  .", e + "|01.02.  .  .", o + "|01.  .  .  .", o + "|01.02.  .  ."}));
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "01.02.  .  .");
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM PRODUTO WHERE EMPRESA = :E", {{"E", outra}}), "01.  .  .  .");
    EXPECT_EQ(ler("SELECT CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "01.02.  .  .");

    // Level 5: every code of 12 characters gains its blanks, and the reports
    // list them in the 8-bit character set.
    QTemporaryDir pasta;
    // The reports are written below the server folder, so it points at a temporary one for the
    // rest of the test.
    PastaServidor = pasta.path();
    // A run undone writes no report of changes that did not happen.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_nivel5_plano_contas", 2), -1);
    // The reports have to wait for the commit. Written during the run, they would list changes
    // that the failure then undid.
    EXPECT_EQ(QDir(PastaRelatoriosPlanoContas()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(rodar("Tfrmsuporte_nivel5_plano_contas"), 6);
    // The length is asked of the database because what the tool adds is blanks at the end, from 12
    // characters to 15, and these are easily lost when texts are compared.
    EXPECT_EQ(ler("SELECT CHAR_LENGTH(PLANO_CONTAS) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "15");
    EXPECT_EQ(ler("SELECT MIN(CHAR_LENGTH(CADASTRO)) FROM PLANO_CONTAS WHERE EMPRESA IN (:A, :B)", empresas), "15");
    EXPECT_EQ(ler("SELECT CHAR_LENGTH(CODIGO_PLANO_CONTA_DESPESA) FROM CENTRO_CUSTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "15");
    QFile relatorio(PastaRelatoriosPlanoContas() + "/Contas_Receber.txt");
    ASSERT_TRUE(relatorio.open(QIODevice::ReadOnly));
    // Splitting at the line feed alone leaves the carriage return at the end of each line, which
    // the check on the row's last character relies on, and yields one more, empty piece after the
    // final line break.
    const QList<QByteArray> linhasRelatorio = relatorio.readAll().split('\n');
    ASSERT_EQ(linhasRelatorio.size(), 7); // 3 heading lines, 1 row, empty line, separator, end
    // In UTF-8 this letter would be two bytes, so finding the single byte proves the character
    // set. The escape ends before the "m", which is no hexadecimal digit.
    EXPECT_TRUE(linhasRelatorio[1].contains("N\xFAmero")); // "Número" in Windows-1252
    EXPECT_TRUE(linhasRelatorio[3].contains("01.02.  .  .   ")) << linhasRelatorio[3].toStdString();
    EXPECT_TRUE(linhasRelatorio[3].endsWith("\r"));
    EXPECT_EQ(linhasRelatorio[0].trimmed(), QByteArray(244, '='));
    // Nothing is left short: a second run changes nothing.
    EXPECT_EQ(rodar("Tfrmsuporte_nivel5_plano_contas"), 0);
    // The folder is deleted with this test, so the global must not go on naming it.
    PastaServidor.clear();
}

TEST_P(Reparos, SalesOrderWriteOffsAndObservations)
{
    // Every order gets two items: item 1 has 10 units and no sizes, item 2 has 5 units split as 2
    // and 3. The note of 150 characters is for the observation tool at the end.
    const auto pedido = [&](int empresa, int numero, const char* previsao, int lote) {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, PREVISAO_ENTREGA, NUMERO_LOTE_FABRICACAO, OBSERVACAO) "
                 "VALUES (:E, :N, :P, :L, :O)",
                 {{"E", empresa}, {"N", numero}, {"P", QDate::fromString(previsao, "dd/MM/yyyy")}, {"L", lote},
                  {"O", QString(150, 'a')}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, "
                 "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (:E, :N, 1, 10, 0, 0, 0)",
                 {{"E", empresa}, {"N", numero}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, "
                 "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (:E, :N, 2, 5, 0, 2, 3)",
                 {{"E", empresa}, {"N", numero}});
    };
    // Orders 1 and 2 lie on either side of the date used below but share lot 7. The other
    // company's order is earlier than that date and in lot 0, so only its company keeps it out of
    // the first write-off.
    pedido(EmpresaAtual, 1, "10/03/2014", 7);
    pedido(EmpresaAtual, 2, "11/03/2014", 7);
    pedido(outra, 1, "01/03/2014", 0);
    const QString itens = "SELECT EMPRESA, NUMERO, SEQ, QUANTIDADE_FATURADA, QUANTIDADE_A_FATURAR_GRADE_01, "
                          "QUANTIDADE_A_FATURAR_GRADE_02 FROM IT_PEDIDO_VENDA WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2, 3";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    const QStringList antes = linhas(itens, empresas);

    // An invalid date ends the tool before the question.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_previsao", {"31/02/2014"}, 0), -1);
    // 31 February has the right form but is no real date. No Yes was scripted, because the refusal
    // comes before the question.
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Data da Previsão de Entrega não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_baixa_pedido_previsao", 1, {"10/03/2014"}), -1);
    EXPECT_EQ(linhas(itens, empresas), antes);

    // On the date: written off; after it, and the other company, untouched.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_previsao", {"10/03/2014"}), 2);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    // Item 1 has no sizes, so its whole 10 goes to the first size column and 0 to the second. Item
    // 2 keeps its split of 2 and 3, and its invoiced quantity becomes 5.
    EXPECT_EQ(linhas(itens, empresas), QStringList({e + "|1|1|10|10|0", e + "|1|2|5|2|3", e + "|2|1|0||",
                                                    e + "|2|2|0||", o + "|1|1|0||", o + "|1|2|0||"}));
    // The lot covers both orders, two items each. Order 1 was written off a moment ago and is
    // still counted again.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_lote", {"7"}), 4);
    // A lot that is not a number is refused before the question, hence no confirmation in the
    // script.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_lote", {"7A"}, 0), -1);

    // Invoices of the other company write off its orders too.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, NUMERO_PEDIDO) VALUES (:E, 1, 900, :D, 1)",
             {{"E", outra}, {"D", QDate(2014, 3, 5)}});
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_documentos", {"01/03/2014", "31/03/2014"}), 2);
    // The two items of the other company's order, 10 + 5, are now fully invoiced. The date tool
    // had left them alone; the invoice of 5 March reaches them here.
    EXPECT_EQ(ler("SELECT SUM(QUANTIDADE_FATURADA) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", outra}}), "15");

    // Only the orders of the company at work are split, so the count is 2 and the other company's
    // first line, read below, stays NULL.
    EXPECT_EQ(rodar("Tfrmsuporte_observacoes_pedido"), 2);
    EXPECT_EQ(linhas("SELECT CHAR_LENGTH(OBSERVACAO_01), CHAR_LENGTH(OBSERVACAO_02), CHAR_LENGTH(OBSERVACAO_03) "
                     "FROM PEDIDO_VENDA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              QStringList({"67|67|16", "67|67|16"}));
    EXPECT_EQ(ler("SELECT OBSERVACAO_01 FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", outra}}), "<null>");
}

TEST_P(Reparos, CommissionOfInternalControlTitles)
{
    // Updates the company's parameter row or makes it if there is none, so the test does not
    // depend on which is the case.
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, UTILIZA_COMISSAO_PRODUTO) VALUES (:E, '2') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    // The document's own commission of 9 and the 99 on the titles are decoys: the result has to
    // come from the items' 3%.
    executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, TOTAL_PRODUTO, TOTAL, VALOR_DESCONTO, COMISSAO) "
             "VALUES (:E, 1, 4, :D, 1000, 1100, 100, 9)",
             {{"E", EmpresaAtual}, {"D", QDate(2014, 3, 10)}});
    for (int seq : {1, 2})
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, TOTAL, PERCENTUAL_COMISSAO) VALUES (:E, 1, :S, 500, 3)",
                 {{"E", EmpresaAtual}, {"S", seq}});
    // Two titles of the same document differ only in commission type, so the two different results
    // below come from the type alone.
    for (const auto& [seq, tipo] : {std::pair{1, "Fatura"}, std::pair{2, "Liquidação"}})
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, VALOR_COMISSAO_FATURA) "
                 "VALUES (:E, 'CI', 4, 1, 1, :S, 600, :T, 99)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"T", QString::fromUtf8(tipo)}});
    EXPECT_EQ(rodar("Tfrmsuporte_comissao_produto", {"01/03/2014", "31/03/2014"}), 2);
    // Two items of 500 at 3% give 30 on 1000. After the discount of 100 and over the total of 1100
    // the rate is 2.455%, and 600 at that rate is 14.73. The settlement title gets the rate too,
    // but its invoice commission of 99 is emptied, because nothing is due on invoicing.
    EXPECT_EQ(linhas("SELECT SEQ, COMISSAO_REAL, VALOR_COMISSAO_FATURA FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              QStringList({"1|2.455|14.73", "2|2.455|"}));
}

TEST_P(Reparos, UnitsCostsAndSettlementCommissionsByCompany)
{
    // Units: each company's own; a unit registered in another case adds nothing.
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', 'PECA')", {{"E", EmpresaAtual}});
    const struct {
        int empresa, cadastro;
        const char* unidade;
        int regime;
    } produtos[] = {{EmpresaAtual, 1, "pc", 1}, {EmpresaAtual, 2, "KG", 1}, {outra, 1, "pc", 3}};
    // Prices and taxes are the same for all products, so the different costs further down can only
    // come from each company's regime.
    for (const auto& p : produtos) {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, COMPRA_PRECO, COMPRA_VALOR_IPI, "
                 "COMPRA_VALOR_SUBSTITUICAO, COMPRA_VALOR_ICMS, COMPRA_FRETE) VALUES (:E, :C, 'M', :U, 100, 10, 5, 12, 3)",
                 {{"E", p.empresa}, {"C", p.cadastro}, {"U", p.unidade}});
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, :R) MATCHING (EMPRESA)",
                 {{"E", p.empresa}, {"R", p.regime}});
    }
    // "pc" matches the registered "PC" of its company, whatever the case, and adds nothing. KG is
    // new there, and the other company has no such unit, so it gets "pc" as written. The two new
    // rows use the unit as description and are marked inactive; the existing one is unchanged.
    EXPECT_EQ(rodar("Tfrmsuporte_unidades_produtos"), 2);
    EXPECT_EQ(linhas("SELECT EMPRESA, CADASTRO, DESCRICAO, INATIVO FROM UNIDADE_MEDIDA WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2",
                     {{"A", EmpresaAtual}, {"B", outra}}),
              QStringList({QString::number(EmpresaAtual) + "|KG|KG|1", QString::number(EmpresaAtual) + "|PC|PECA|",
                           QString::number(outra) + "|pc|pc|1"}));

    // Costs: each invoice's company's regime; invoices out of the period untouched.
    for (const auto& [empresa, dia] : {std::pair{EmpresaAtual, 5}, std::pair{outra, 6}}) {
        // Both companies use entry number 1 and material 1, so the cost has to be looked up and
        // written by company.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, RECEBIMENTO) VALUES (:E, 1, :D)",
                 {{"E", empresa}, {"D", QDate(2014, 3, dia)}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA) VALUES (:E, 1, 1, 1)", {{"E", empresa}});
    }
    EXPECT_EQ(rodar("Tfrmsuporte_ultimo_custo_materiais", {"01/03/2014", "31/03/2014"}), 2);
    // Regime 1 keeps the taxes in the cost: 100 + 10 + 5 + 3 = 118. Regime 3 takes substitution
    // and ICMS off: 100 - 5 - 12 + 3 = 86. Product 2 is on no purchase and stays without a cost.
    EXPECT_EQ(linhas("SELECT EMPRESA, CADASTRO, COMPRA_ULTIMO_CUSTO FROM PRODUTO WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2",
                     {{"A", EmpresaAtual}, {"B", outra}}),
              QStringList({QString::number(EmpresaAtual) + "|1|118", QString::number(EmpresaAtual) + "|2|",
                           QString::number(outra) + "|1|86"}));

    // Settlement commissions: a title of a "Liquidação Integral" representative
    // with nothing received, and one whose credited payments reach its value.
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, TIPO_COMISSAO) VALUES (:E, 9, 'R', :T)",
             {{"E", outra}, {"T", QString::fromUtf8("Liquidação Integral")}});
    const struct {
        int numero, vendedor;
        double recebido;
        std::vector<double> pagamentos;
    } titulos[] = {{1, 9, 0, {}}, {2, 8, 50, {30, 20}}, {3, 8, 10, {10}}};
    // Title 1 qualifies through its representative and title 2 through its payments, 30 + 20 = 50,
    // the full value. Title 3 has only 10 of 50 paid and another seller, so it must keep its type.
    for (const auto& t : titulos) {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, VALOR_RECEBIDO, VENDEDOR, "
                 "TIPO_COMISSAO) VALUES (:E, 'NF', 1, :N, 1, 1, 50, :R, :V, :T)",
                 {{"E", outra}, {"N", t.numero}, {"R", t.recebido}, {"V", t.vendedor}, {"T", QString::fromUtf8("Liquidação")}});
        // Numbers the payments of each title from 1; the item is part of what tells them apart.
        int item = 0;
        for (double v : t.pagamentos)
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, "
                     "STATUS_COMISSAO_LIQUIDACAO) VALUES (:E, 'NF', 1, :N, 1, 1, :I, :V, 'Creditado')",
                     {{"E", outra}, {"N", t.numero}, {"I", ++item}, {"V", v}});
    }
    EXPECT_EQ(rodar("Tfrmsuporte_comissao_integral"), 2);
    EXPECT_EQ(linhas("SELECT NUMERO, TIPO_COMISSAO FROM RECEBER WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", outra}}),
              QStringList({QString::fromUtf8("1|Liquidação Integral"), QString::fromUtf8("2|Liquidação Integral"),
                           QString::fromUtf8("3|Liquidação")}));
}

TEST_P(Reparos, PurgeOfInternalControlsLeavesOtherDocuments)
{
    // Each company gets one internal control with an item, plus a CI and an NF title with the same
    // number. The CI payment names cheque 55 and the NF payment cheque 66, so deleting by number
    // without the document type would be caught.
    for (int empresa : {EmpresaAtual, outra}) {
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO) VALUES (:E, 1)", {{"E", empresa}});
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ) VALUES (:E, 1, 1)", {{"E", empresa}});
        for (const char* doc : {"CI", "NF"}) {
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) VALUES (:E, :D, 1, 1, 1, 1, 10)",
                     {{"E", empresa}, {"D", doc}});
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, CHEQUE_RECEBIDO) "
                     "VALUES (:E, :D, 1, 1, 1, 1, 1, 10, :C)",
                     {{"E", empresa}, {"D", doc}, {"C", QString(doc) == "CI" ? 55 : 66}});
        }
        for (int cheque : {55, 66})
            executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO) VALUES (:E, :N)", {{"E", empresa}, {"N", cheque}});
    }
    // Puts three counts and the cheque list into a single row. RDB$DATABASE is Firebird's one-row
    // system table, and the inner query fixes the order in which the cheques are listed.
    const QString contagem = "SELECT (SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT COUNT(*) FROM RECEBER WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT LIST(NUMERO) FROM (SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA IN (:A, :B) "
                             "ORDER BY EMPRESA, NUMERO)) FROM RDB$DATABASE";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    EXPECT_EQ(linhas(contagem, empresas), QStringList({"2|4|4|55,66,55,66"}));

    testsupport::ScriptedDialogs d;
    // This tool asks two questions. The script is written out here because rodar answers Yes to
    // all of them, and the second needs a No.
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    // Per company the run removes the control, its item, the title, the payment and the cheque: 5
    // rows, times 2.
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_limpa_log_ci"), nullptr, "Suporte"), 10);
    ASSERT_GE(d.shown().size(), 3u);
    // The question names the amounts before anything is deleted. It counts four kinds of rows; the
    // two control items are part of the 10 above but not of this text.
    EXPECT_TRUE(d.shown()[0].text.startsWith(QString::fromUtf8(
        "Serão excluídos, em todas as empresas, 2 controle(s) interno(s), 2 título(s), 2 pagamento(s) e 2 cheque(s)")))
        << d.shown()[0].text.toStdString();
    const QStringList depois = linhas(contagem, empresas);
    ASSERT_EQ(depois.size(), 1);
    // What is left is one title, one payment and cheque 66 per company, all belonging to the NF
    // documents.
    EXPECT_TRUE(depois[0].startsWith("0|2|2|66")) << depois[0].toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE DOCUMENTO = 'CI' AND EMPRESA IN (:A, :B)", empresas), "0");

    // A cheque that paid a CI title stays while a deposit (77) or another title (88) still names it.
    const QVariantMap e{{"E", EmpresaAtual}};
    // Payments are added without new CI titles, which went with the first run. Cheque 88 is named
    // by a CI and by an NF payment, and 77 by a CI payment and a deposit.
    for (const auto& [item, documento, cheque] : {std::tuple{2, "CI", 77}, std::tuple{3, "CI", 88}, std::tuple{2, "NF", 88}})
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, CHEQUE_RECEBIDO) "
                 "VALUES (:E, :D, 1, 1, 1, 1, :I, 10, :C)",
                 {{"E", EmpresaAtual}, {"D", documento}, {"I", item}, {"C", cheque}});
    for (int cheque : {77, 88})
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO) VALUES (:E, :N)", {{"E", EmpresaAtual}, {"N", cheque}});
    executar("INSERT INTO IT_DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, SEQ, CHEQUE_RECEBIDO) VALUES (:E, 1, 1, 77)", e);
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    // Only the two CI payments go. Both cheques survive, since something that remains still refers
    // to each of them.
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_limpa_log_ci"), nullptr, "Suporte"), 2);
    EXPECT_EQ(linhas("SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO IN (77, 88) ORDER BY NUMERO", e),
              QStringList({"77", "88"}));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE DOCUMENTO = 'CI' AND EMPRESA = :E", e), "0");
}

TEST_P(Reparos, AccountBalancesFromTheStartDate)
{
    const int conta = 1;
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, SALDO) VALUES (:E, :C, 999)", {{"E", EmpresaAtual}, {"C", conta}});
    // Balances must run 100, 0, 50. The first two are right and the third says 7.77, so exactly
    // one posting needs correcting; the account itself starts with a wrong 999.
    const struct {
        int numero;
        QDate data;
        double credito, debito, saldo;
    } postagens[] = {{1, QDate(2014, 3, 1), 100, 0, 100}, {2, QDate(2014, 3, 2), 0, 100, 0}, {3, QDate(2014, 3, 3), 50, 0, 7.77}};
    for (const auto& l : postagens)
        executar("INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, CREDITO, DEBITO, SALDO) VALUES (:E, :C, :N, :D, :CR, :DB, :S)",
                 {{"E", EmpresaAtual}, {"C", conta}, {"N", l.numero}, {"D", l.data}, {"CR", l.credito}, {"DB", l.debito},
                  {"S", l.saldo}});
    EXPECT_FALSE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, conta));

    // The start-date question answered Não: from 01/01/2000.
    testsupport::ScriptedDialogs d;
    // Four dialogs in order: the confirmation, the account number, the question about a start
    // date, and the result. rodar cannot be used here because a question follows the value.
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "1";
            return QDialog::Accepted;
        })
        .answer(ui::Button::No)
        .answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_saldo_it_conta"), nullptr, "Suporte"), 1);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, conta));
    // The account takes the last posting's balance: 100 - 100 + 50.
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, conta), 50.0);

    // An account with nothing on or after the start keeps its balance.
    executar("UPDATE CONTA SET SALDO = 12 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The same script object is used again; the new answers follow the ones already consumed. This
    // time the date question is answered Yes, so one more value dialog comes before the result.
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "1";
            return QDialog::Accepted;
        })
        .answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "01/01/2020";
            return QDialog::Accepted;
        })
        .answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_saldo_it_conta"), nullptr, "Suporte"), 0);
    // The start lies after the last posting, so there is no balance to copy. Writing one anyway
    // would replace the 12 with a zero or with an old figure.
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, conta), 12.0);
}

TEST_P(Reparos, PurchaseDueDatesProducerSpreadAndAccessKeys)
{
    // The entry's own number 1 and the supplier's invoice number 500 differ on purpose: the
    // payable names the invoice, while the due dates are stored under the entry.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, IDENTIFICACAO_XML) VALUES (:E, 1, 500, '1', 3, :K)",
             {{"E", EmpresaAtual}, {"K", "42140112345678000199550010000001231000001234"}});
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR) VALUES (:E, 2, 501, '1', 3)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) "
             "VALUES (:E, 'NF', 3, 500, '1', 1, :EM, :V, 100.005)",
             {{"E", EmpresaAtual}, {"EM", QDate(2014, 3, 10)}, {"V", QDate(2014, 4, 9)}});
    // A title without its issue date is counted, the others kept.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VENCIMENTO, VALOR) "
             "VALUES (:E, 'NF', 3, 500, '1', 2, :V, 50)",
             {{"E", EmpresaAtual}, {"V", QDate(2014, 5, 9)}});
    EXPECT_EQ(rodar("Tfrmsuporte_vencimentos_compra"), 1);
    EXPECT_TRUE(ultimaMensagem.contains("Quantidade de Erros ==>  1")) << ultimaMensagem.toStdString();
    // From 10 March to 9 April are 30 days, and 100.005 is stored as 100.01. Instalment 2 has no
    // issue date to count from, so it appears in the error count and not here.
    EXPECT_EQ(linhas("SELECT NUMERO, SEQ, DIAS, VALOR FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList({"1|1|30|100.01"}));

    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, TOTAL_PRODUTO, VALOR_PRODUTOR) VALUES (:E, 1, 1, 300, 10)",
             {{"E", outra}});
    for (int seq : {1, 2, 3})
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, TOTAL) VALUES (:E, 1, 1, :S, 100)", {{"E", outra}, {"S", seq}});
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_valor_produtor", 2), -1);
    // COUNT of a column skips NULL, so 0 means that not even the two shares written before the
    // failure remain.
    EXPECT_EQ(ler("SELECT COUNT(VALOR_PRODUTOR_RATEADO) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", outra}}), "0");
    EXPECT_EQ(rodar("Tfrmsuporte_valor_produtor"), 3);
    EXPECT_EQ(linhas("SELECT VALOR_PRODUTOR_RATEADO FROM IT_NOTA WHERE EMPRESA = :E ORDER BY SEQ", {{"E", outra}}),
              QStringList({"3.333", "3.333", "3.333"}));

    // The key is masked and its file moved once copied.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // Folder names carry the company as three digits, so company 12 would be "Empresa_012".
    const QString empresa3 = QStringLiteral("%1").arg(EmpresaAtual, 3, 10, QLatin1Char('0'));
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA) VALUES (:E) MATCHING (EMPRESA)", {{"E", EmpresaAtual}});
    QDir().mkpath(pasta.filePath("NFe_Compra/Empresa_" + empresa3));
    const QString antigo = pasta.filePath("NFe_Compra/Empresa_" + empresa3 + "/42140112345678000199550010000001231000001234.xml");
    {
        // The inner block ends the file object and so closes the file before the tool copies and
        // removes it.
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<nfe/>");
    }
    // Only entry 1 counts, since entry 2 has no key to mask.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_chave_acesso"), 1);
    const QString mascarada = "4214 0112 3456 7800 0199 5500 1000 0001 2310 0000 1234";
    EXPECT_EQ(ler("SELECT IDENTIFICACAO_XML FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), mascarada);
    EXPECT_FALSE(QFileInfo::exists(antigo));
    // The file changes both folder and name: it is now found by the masked key, blanks included,
    // which is also what the entry stores.
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath("Arquivo_XML_Compra/Empresa_" + empresa3 + "/" + mascarada + ".xml")));
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_chave_acesso"), 0);
    PastaServidor.clear();
}

TEST_P(Reparos, PasswordsBecomeHashesAndEveryUserStillLogsIn)
{
    // The three forms a stored password can have: as typed, in Base64 and as a hash. senha is what
    // the user types, and armazenada is what the row holds before the run.
    const struct {
        int cadastro;
        QString senha;
        QString armazenada;
    } usuarios[] = {{1, "SENHA1", "SENHA1"}, {2, "ABC123", CodificarBase64("ABC123")}, {3, "HASHED", GerarHashSenha("HASHED")}};
    for (const auto& us : usuarios)
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, SENHA) VALUES (:E, :C, :L, :S)",
                 {{"E", EmpresaAtual}, {"C", us.cadastro}, {"L", QString("R%1_%2").arg(EmpresaAtual).arg(us.cadastro)}, {"S", us.armazenada}});
    // Kept to show that a hash is left exactly as it was. Hashing it again would produce a value
    // the user's password no longer matches.
    const QString terceiro = usuarios[2].armazenada;
    // The first pass converts the plain and the Base64 password, hence 2, and the second must find
    // only hashes, hence 0. The login check runs after both, so a value converted twice would be
    // noticed.
    for (int vez : {1, 2}) {
        testsupport::ScriptedDialogs d;
        d.answerOk().answer(ui::Button::Yes).answerOk();
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_criptografar_senhas"), nullptr, "Suporte"),
                  vez == 1 ? 2 : 0);
        for (const auto& us : usuarios) {
            const QString armazenada = ler("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :C",
                                           {{"E", EmpresaAtual}, {"C", us.cadastro}});
            EXPECT_TRUE(SenhaEmHash(armazenada)) << us.cadastro;
            EXPECT_EQ(ConferirSenha(us.senha, armazenada), ConferenciaSenha::Aceita) << us.cadastro;
        }
    }
    EXPECT_EQ(ler("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}}), terceiro);

    testsupport::ScriptedDialogs d;
    d.answerOk();
    // The tool stays available but ends after its message with -1, and the single scripted OK
    // shows that no question is asked.
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_decriptografar_senhas"), nullptr, "Suporte"), -1);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("As senhas são armazenadas com hash e não podem ser decriptografadas."));
}

TEST_P(Reparos, FromTheSupportMenuTheCustomersTaxNumbersAreMasked)
{
    // The user of this test is registered as an administrator before the window is made; the code
    // is the UsuarioAtual given in SetUp.
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, ADMINISTRADOR_SISTEMA) VALUES (:E, :U, 'SUP', '2')",
             {{"E", EmpresaAtual}, {"U", UsuarioAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 1, 'UM', '11222333000181')",
             {{"E", EmpresaAtual}});
    // Registered before the window is built, so that the menu entry has a tool to run.
    RegistrarReparosSuporte();
    Tfrmsuporte tela;
    // The entry is searched for by its text because the same label can stand under several masks;
    // the submenu decides which one is meant.
    QAction* cnpj = nullptr;
    for (QAction* a : tela.item(QString::fromUtf8("CNPJ / CPF..."))->menu()->actions())
        if (a->text() == QLatin1String("Clientes..."))
            cnpj = a;
    // Asserted, because triggering a null action would crash the whole test program.
    ASSERT_TRUE(cnpj);
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes).answerOk();
    cnpj->trigger();
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso...\r"
                                              "1 registro(s) alterado(s)."));
    EXPECT_EQ(ler("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "11.222.333/0001-81");
    // isHidden is asked rather than isVisible: the window is never shown, so isVisible would be
    // false in any case, whereas isHidden is true only when the box itself has been hidden.
    EXPECT_TRUE(tela.gbprocessando->isHidden());
    const QStringList log = linhas("SELECT REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("1 registro(s) alterado(s)"));
}

TEST_P(Reparos, PostalCodeTableMasksItsCodesAndDropsBareTwins)
{
    // The table has no company: codes and cities of this test's own.
    for (const auto& [codigo, cidade] : {std::pair{"79001", "T105 CINCO DIGITOS"}, std::pair{"79002000", "T105 GEMEO NU"},
                                         std::pair{"79.002-000", "T105 GEMEO"}, std::pair{"79.003-000", "T105 MASCARADO"}})
        executar("INSERT INTO CEP (CADASTRO, CIDADE) VALUES (:C, :D)", {{"C", codigo}, {"D", cidade}});
    // The prefix "T105 " picks out this test's rows, since the table is shared and has no company
    // to filter by.
    const QString sql = "SELECT CADASTRO, CIDADE FROM CEP WHERE CIDADE STARTING WITH 'T105 ' ORDER BY CADASTRO, CIDADE";
    const QStringList antes = linhas(sql);

    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_cep", 1), -1);
    EXPECT_EQ(linhas(sql), antes);

    // The bare code whose masked twin exists goes; the other takes the mask.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cep"), 2);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Atualização da Máscara dos CEPs executado com sucesso...\r"
                                                "2 registro(s) alterado(s)."));
    // "79001" is filled up and masked, and "79002000" is deleted because "79.002-000" is there
    // already and masking it would create the code twice. The two together make the count of 2;
    // the row that was masked from the start is not touched.
    EXPECT_EQ(linhas(sql), QStringList({"79.001-000|T105 CINCO DIGITOS", "79.002-000|T105 GEMEO",
                                        "79.003-000|T105 MASCARADO"}));
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cep"), 0);
}

TEST_P(Reparos, ItemTextsComeFromTheProductsOfTheItemsCompany)
{
    // Products 1 and 2 in the test's company, 2 in the other with its own texts.
    for (const auto& [empresa, cadastro, descricao, referencia] :
         {std::tuple{EmpresaAtual, 1, "GENERICO", "REF-1"}, std::tuple{EmpresaAtual, 2, "PARAFUSO", "REF-2"},
          std::tuple{outra, 2, "PORCA", "REF-O2"}})
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA) VALUES (:E, :C, :D, :R)",
                 {{"E", empresa}, {"C", cadastro}, {"D", descricao}, {"R", referencia}});
    // Items of both companies naming products 0, 1, 2 and 9 (missing), all "ANTIGO".
    const struct {
        // The class and table names are data, so that four tools with different rules run through
        // the same steps. alterados is the expected count, and atual and daOutra are the texts
        // expected in each company in item order.
        const char* classe;
        const char* cabecalho;
        const char* tabela;
        const char* produto;
        const char* texto;
        int alterados;
        QStringList atual, daOutra;
    } casos[] = {
        // Codes 0 and 1 keep their text; a missing product empties it.
        {"Tfrmsuporte_descricao_requisicao", "REQUISICAO_MATERIAL", "IT_REQUISICAO_MATERIAL", "MATERIA_PRIMA", "DESCRICAO", 2,
         {"ANTIGO", "ANTIGO", "PARAFUSO", ""}, {"ANTIGO", "ANTIGO", "ANTIGO", "ANTIGO"}},
        {"Tfrmsuporte_descricao_requisicao_cliente", "REQUISICAO_MATERIAL_CLIENTE", "IT_REQUISICAO_MATERIAL_CLIENTE", "MATERIA_PRIMA", "DESCRICAO", 2,
         {"ANTIGO", "ANTIGO", "PARAFUSO", ""}, {"ANTIGO", "ANTIGO", "ANTIGO", "ANTIGO"}},
        // Every quote item takes its product's reference.
        {"Tfrmsuporte_referencia_orcamento", "ORCAMENTO", "IT_ORCAMENTO", "PRODUTO", "REFERENCIA", 4, {"", "REF-1", "REF-2", ""},
         {"ANTIGO", "ANTIGO", "ANTIGO", "ANTIGO"}},
        // Order items of every company; a missing product leaves the text.
        {"Tfrmsuporte_descricao_pedido", "PEDIDO_VENDA", "IT_PEDIDO_VENDA", "PRODUTO", "DESCRICAO_PRODUTO", 2,
         {"ANTIGO", "ANTIGO", "PARAFUSO", "ANTIGO"}, {"ANTIGO", "ANTIGO", "PORCA", "ANTIGO"}},
    };
    // The trace puts the tool's class into any failure message, which otherwise would not say
    // which case it came from.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        const QString tabela = QString::fromLatin1(c.tabela), produto = QString::fromLatin1(c.produto),
                      texto = QString::fromLatin1(c.texto);
        for (int empresa : {EmpresaAtual, outra}) {
            executar(QString("INSERT INTO %1 (EMPRESA, NUMERO) VALUES (:E, 1)").arg(c.cabecalho), {{"E", empresa}});
            // Item 1 names product 0, item 2 product 1, item 3 product 2 and item 4 product 9. The
            // expected lists follow this order.
            for (const auto& [seq, codigo] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}, std::pair{4, 9}})
                executar(QString("INSERT INTO %1 (EMPRESA, NUMERO, SEQ, %2, %3) VALUES (:E, 1, :S, :P, 'ANTIGO')")
                             .arg(tabela, produto, texto),
                         {{"E", empresa}, {"S", seq}, {"P", codigo}});
        }
        const QString sql = QString("SELECT %1 FROM %2 WHERE EMPRESA = :E ORDER BY SEQ").arg(texto, tabela);

        // The very first change fails, so all four texts must still be "ANTIGO". Only the company
        // at work is compared here.
        EXPECT_EQ(rodarFalhando(c.classe, 0), -1);
        EXPECT_EQ(linhas(sql, {{"E", EmpresaAtual}}), QStringList({"ANTIGO", "ANTIGO", "ANTIGO", "ANTIGO"}));

        // The requisition tools change item 3 and empty item 4, making 2. The quote tool writes
        // all 4, with an empty text for products 0 and 9. The order tool changes item 3 once in
        // each company and takes "PORCA" from the other company's own product 2, again 2.
        EXPECT_EQ(rodar(c.classe), c.alterados);
        EXPECT_EQ(linhas(sql, {{"E", EmpresaAtual}}), c.atual);
        EXPECT_EQ(linhas(sql, {{"E", outra}}), c.daOutra);
    }
}

TEST_P(Reparos, InvoiceObservationSplitsIntoThreeLinesAndKeepsTheOldText)
{
    // This program's invoices have no old observation: nothing to split.
    EXPECT_EQ(rodar("Tfrmsuporte_observacoes_nota"), -1);
    // Without the column the tool stops and names it in the message, instead of failing on the
    // SQL.
    EXPECT_TRUE(ultimaMensagem.contains("OBSERVACAO_EXTRA")) << ultimaMensagem.toStdString();

    // An earlier system's database keeps it.
    BancoProprio proprio(GetParam());
    // Only the old column is added; the three new ones it is split into exist in the layout
    // already.
    proprio.executar("ALTER TABLE NOTA ADD OBSERVACAO_EXTRA VARCHAR(1000)");
    const QString quatroLinhas = "A\r\nB\r\nC\r\nD E";
    // Each invoice with the lengths expected for its three lines. Invoices share numbers across
    // series and companies, so the update has to use the whole key. The other company's invoice is
    // not to be split, hence the three NULLs.
    const struct {
        int empresa, serie, numero;
        QString texto;
        const char* linhas;
    } notas[] = {
        {EmpresaAtual, 1, 1, QString(150, 'a'), "67|67|16"},
        {EmpresaAtual, 2, 1, QString(10, 'x') + "\r\n" + QString(80, 'y'), "10|67|13"},
        {EmpresaAtual, 1, 2, "CURTA", "5|0|0"},
        {EmpresaAtual, 1, 3, quatroLinhas, "1|1|1"},
        {outra, 1, 1, QString(150, 'b'), "<null>|<null>|<null>"},
    };
    for (const auto& n : notas)
        proprio.executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, OBSERVACAO_EXTRA) VALUES (:E, :S, :N, :O)",
                         {{"E", n.empresa}, {"S", n.serie}, {"N", n.numero}, {"O", n.texto}});
    const QString sql = "SELECT CHAR_LENGTH(OBSERVACAO_EXTRA_01), CHAR_LENGTH(OBSERVACAO_EXTRA_02), "
                        "CHAR_LENGTH(OBSERVACAO_EXTRA_03) FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N";

    EXPECT_EQ(rodarFalhando("Tfrmsuporte_observacoes_nota", 2), -1);
    // The two invoices split before the failure are undone as well, since COUNT skips NULL and
    // finds none.
    EXPECT_EQ(proprio.linhas("SELECT COUNT(OBSERVACAO_EXTRA_01) FROM NOTA"), QStringList({"0"}));

    // Four invoices of the company at work are split, including the one whose text does not fit.
    // That one is also reported, because its fourth line "D E" has no place in the three columns.
    EXPECT_EQ(rodar("Tfrmsuporte_observacoes_nota"), 4);
    EXPECT_TRUE(ultimaMensagem.contains(QString::fromUtf8("1 com texto além das três linhas"))) << ultimaMensagem.toStdString();
    for (const auto& n : notas)
        EXPECT_EQ(proprio.linhas(sql, {{"E", n.empresa}, {"S", n.serie}, {"N", n.numero}}), QStringList({n.linhas}))
            << n.empresa << "/" << n.serie << "/" << n.numero;
    // The old column still holds the full text, so the line that did not fit is not lost.
    EXPECT_EQ(proprio.linhas("SELECT OBSERVACAO_EXTRA_01, OBSERVACAO_EXTRA_02, OBSERVACAO_EXTRA_03, OBSERVACAO_EXTRA "
                             "FROM NOTA WHERE EMPRESA = :E AND NUMERO = 3",
                             {{"E", EmpresaAtual}}),
              QStringList({"A|B|C|" + quatroLinhas.trimmed()}));
}

TEST_P(Reparos, SectorTimesTakeTheirSequenceAndAStoppedRunResumes)
{
    QTemporaryDir pasta; // the conversion's log
    PastaServidor = pasta.path();
    BancoProprio proprio(GetParam());
    EXPECT_EQ(rodar("Tfrmsuporte_tempo_setor"), -1);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("A tabela de Tempo por Setor já tem o campo SEQ. Nada foi alterado."));
    // The layout of the new table is noted before it is dropped: field names and NOT NULL marks in
    // their order. The converted table is compared with this, so the test follows the layout if it
    // changes.
    const QStringList novo = proprio.linhas(
        "SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PRODUTO_TEMPO_SETOR' "
        "ORDER BY RDB$FIELD_POSITION");

    // The earlier form, keyed by the sector's text.
    proprio.executar("DROP TABLE PRODUTO_TEMPO_SETOR");
    proprio.executar("CREATE TABLE PRODUTO_TEMPO_SETOR (EMPRESA INTEGER NOT NULL, PRODUTO INTEGER NOT NULL, "
                     "SETOR VARCHAR(2) NOT NULL, TEMPO DOUBLE PRECISION, PRIMARY KEY (EMPRESA, PRODUTO, SETOR))");
    // Sector "02" is inserted before "01", so a sequence that followed the order of insertion
    // would give the wrong numbers.
    for (const auto& [empresa, produto, setor, tempo] :
         {std::tuple{EmpresaAtual, 5, "02", 2.0}, std::tuple{EmpresaAtual, 5, "01", 1.5},
          std::tuple{EmpresaAtual, 6, "07", 4.0}, std::tuple{outra, 5, "01", 9.0}})
        proprio.executar("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SETOR, TEMPO) VALUES (:E, :P, :S, :T)",
                         {{"E", empresa}, {"P", produto}, {"S", setor}, {"T", tempo}});
    // Company numbers differ from run to run, so they are shown relative to the company at work: 0
    // for it, and the distance for the other one. The cast gives the parameter a type, which the
    // subtraction alone may not.
    const QString tempos = "SELECT EMPRESA - CAST(:A AS INTEGER), PRODUTO, SEQ, SETOR, TEMPO FROM PRODUTO_TEMPO_SETOR "
                           "ORDER BY EMPRESA, PRODUTO, SEQ";
    // The sequence starts at 1 for each product in each company and follows the sector text: "01"
    // takes 1 and "02" takes 2, and the other company's product 5 starts again.
    const QStringList esperado = {"0|5|1|01|1.5", "0|5|2|02|2", "0|6|1|07|4",
                                  QString::number(outra - EmpresaAtual) + "|5|1|01|9"};
    const QString copia = "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRODUTO_TEMPO_SETOR_COPIA'";

    EXPECT_EQ(rodar("Tfrmsuporte_tempo_setor"), 4);
    EXPECT_EQ(proprio.linhas(tempos, {{"A", EmpresaAtual}}), esperado);
    // The working copy must be gone after a full run. If it stayed, the next run could mistake it
    // for the remains of a stopped one.
    EXPECT_EQ(proprio.linhas(copia), QStringList({"0"}));
    // The table is the new layout's.
    EXPECT_EQ(proprio.linhas("SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$RELATION_NAME = 'PRODUTO_TEMPO_SETOR' ORDER BY RDB$FIELD_POSITION"),
              novo);

    // A run that stopped after the old table went: its rows wait in the copy,
    // and the next run carries them over.
    proprio.executar("CREATE TABLE PRODUTO_TEMPO_SETOR_COPIA (EMPRESA INTEGER, PRODUTO INTEGER, SEQ INTEGER, "
                     "SETOR VARCHAR(2), TEMPO DOUBLE PRECISION)");
    // Builds by hand the state of a run that stopped midway: the rows exist in the copy only and
    // the real table is missing.
    proprio.executar("INSERT INTO PRODUTO_TEMPO_SETOR_COPIA SELECT EMPRESA, PRODUTO, SEQ, SETOR, TEMPO FROM PRODUTO_TEMPO_SETOR");
    proprio.executar("DROP TABLE PRODUTO_TEMPO_SETOR");
    // The tool makes the table and brings in the four rows from the copy. Starting over without
    // looking at the copy would lose them.
    EXPECT_EQ(rodar("Tfrmsuporte_tempo_setor"), 4);
    EXPECT_EQ(proprio.linhas(tempos, {{"A", EmpresaAtual}}), esperado);
    EXPECT_EQ(proprio.linhas(copia), QStringList({"0"}));
    PastaServidor.clear();
}

TEST_P(Reparos, ClassificationCodesMovedBetweenTheirForms)
{
    BancoProprio proprio(GetParam());
    // An empty QVariant is stored as NULL, which is different from the empty text of product 4:
    // the mask fills the empty text and leaves the NULL alone.
    const struct {
        int empresa, cadastro;
        QVariant classificacao, cest;
    } produtos[] = {
        {EmpresaAtual, 1, "847130", {}},     {EmpresaAtual, 2, "84713012", {}}, {EmpresaAtual, 3, "8471.30.12", {}},
        {EmpresaAtual, 4, "", {}},           {EmpresaAtual, 5, {}, {}},         {EmpresaAtual, 6, "84713012", "0100100"},
        {outra, 1, "847130", {}},
    };
    for (const auto& p : produtos)
        proprio.executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CLASSIFICACAO_FISCAL, CEST) VALUES (:E, :C, 'P', :F, :S)",
                         {{"E", p.empresa}, {"C", p.cadastro}, {"F", p.classificacao}, {"S", p.cest}});
    // The registry starts with a dotted code, its digits form that alone carries a CEST, a short
    // code and a dotted one that no product uses. The later steps depend on these four and on the
    // rows the first tool adds.
    for (const auto& [cadastro, cest] : {std::pair{"8471.30.12", QVariant()}, std::pair{"84713012", QVariant("0100100")},
                                         std::pair{"847", QVariant()}, std::pair{"1234.56.78", QVariant()}})
        proprio.executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, CEST) VALUES (:C, 'NCM', :S)",
                         {{"C", cadastro}, {"S", cest}});
    const QString sqlProdutos = "SELECT EMPRESA - CAST(:A AS INTEGER), CADASTRO, CLASSIFICACAO_FISCAL, CEST FROM PRODUTO ORDER BY EMPRESA, CADASTRO";
    const QVariantMap a{{"A", EmpresaAtual}};
    const QString o = QString::number(outra - EmpresaAtual);
    const QStringList antes = proprio.linhas(sqlProdutos, a);

    // The dotted mask: six digits end in "00"; an empty one takes the
    // reserved "9999.99.99"; dotted and NULL stay.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_classificacao", 1), -1);
    EXPECT_EQ(proprio.linhas(sqlProdutos, a), antes);
    // Changed are products 1, 2, 4 and 6 and the other company's 1. Only "8471.30.00" and
    // "9999.99.99" are new to the registry, because "8471.30.12" was there, hence 2 registrations.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_classificacao"), 5);
    EXPECT_TRUE(ultimaMensagem.endsWith(QString::fromUtf8("2 classificação(ões) fiscal(is) cadastrada(s)."))) << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas(sqlProdutos, a),
              QStringList({"0|1|8471.30.00|<null>", "0|2|8471.30.12|<null>", "0|3|8471.30.12|<null>", "0|4|9999.99.99|<null>",
                           "0|5|<null>|<null>", "0|6|8471.30.12|0100100", o + "|1|8471.30.00|<null>"}));
    EXPECT_EQ(proprio.linhas("SELECT DESCRICAO FROM CLASSIFICACAO_FISCAL WHERE CADASTRO IN ('8471.30.00', '9999.99.99') "
                             "ORDER BY CADASTRO"),
              QStringList({"8471.30.00", "9999.99.99"}));

    // Digits only in products, tax rules and invoice items; a tax rule whose
    // digits form is already there keeps its dotted row and is reported.
    for (const auto& [classificacao, seq] : {std::pair{"8471.30.12", 1}, std::pair{"84713012", 1}, std::pair{"8471.30.00", 2}})
        proprio.executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO) "
                         "VALUES (:E, :C, :S, :U)",
                         {{"E", EmpresaAtual}, {"C", classificacao}, {"S", seq}, {"U", seq == 1 ? "SP" : "RJ"}});
    // An invoice item of the other company, to show that the digits form is written in every
    // company.
    proprio.executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, CLASSIFICACAO_FISCAL) VALUES (:E, 1, 1, 1, '8471.30.00')",
                     {{"E", outra}});
    // Six products with a code, one tax rule and one invoice item make 8. Rule "8471.30.12" with
    // sequence 1 cannot change, because "84713012" already holds that key; it is reported and the
    // rest goes on.
    EXPECT_EQ(rodar("Tfrmsuporte_classificacao_atualizar"), 8);
    EXPECT_TRUE(ultimaMensagem.startsWith(QString::fromUtf8("Atualização Concluída com falhas."))) << ultimaMensagem.toStdString();
    EXPECT_TRUE(ultimaMensagem.contains("IMPOSTOS_CLASSIFICACAO_FISCAL \"8471.30.12\"")) << ultimaMensagem.toStdString();
    // Product 5 is NULL and drops out of the list; the other six appear in digits only.
    EXPECT_EQ(proprio.linhas("SELECT LIST(CLASSIFICACAO_FISCAL, ' ') FROM (SELECT CLASSIFICACAO_FISCAL FROM PRODUTO "
                             "WHERE CLASSIFICACAO_FISCAL <> '' ORDER BY EMPRESA, CADASTRO)"),
              QStringList({"84713000 84713012 84713012 99999999 84713012 84713000"}));
    // The dotted row comes first because a dot sorts before a digit. Sequence 2 had no rival and
    // was converted.
    EXPECT_EQ(proprio.linhas("SELECT CLASSIFICACAO_FISCAL FROM IMPOSTOS_CLASSIFICACAO_FISCAL ORDER BY SEQ, CLASSIFICACAO_FISCAL"),
              QStringList({"8471.30.12", "84713012", "84713000"}));
    EXPECT_EQ(proprio.linhas("SELECT CLASSIFICACAO_FISCAL FROM IT_NOTA"), QStringList({"84713000"}));

    // Dotted codes no one names go; the one a tax rule still names, digits
    // codes and short ones stay.
    EXPECT_EQ(rodar("Tfrmsuporte_classificacao_excluir"), 3);
    EXPECT_TRUE(ultimaMensagem.contains(QString::fromUtf8("1 cadastro(s) no formato antigo mantido(s)"))) << ultimaMensagem.toStdString();
    // Of the four dotted codes, "1234.56.78", "8471.30.00" and "9999.99.99" are removed, and
    // "8471.30.12" stays for the rule that still names it. If the previous tool had not been run
    // first, the products would still hold their dotted codes.
    EXPECT_EQ(proprio.linhas("SELECT CADASTRO FROM CLASSIFICACAO_FISCAL ORDER BY CADASTRO"),
              QStringList({"847", "8471.30.12", "84713012"}));

    // The CEST of the classification, where it has one and the product differs.
    EXPECT_EQ(rodar("Tfrmsuporte_cest_produtos"), 2);
    // Products 2, 3 and 6 now hold "84713012", whose CEST is 0100100. Product 6 had it already, so
    // only two rows are written; the others have a code without a CEST and keep their NULL.
    EXPECT_EQ(proprio.linhas("SELECT LIST(COALESCE(CEST, '-'), ' ') FROM (SELECT CEST FROM PRODUTO ORDER BY EMPRESA, CADASTRO)"),
              QStringList({"- 0100100 0100100 - - 0100100 -"}));
    EXPECT_EQ(rodar("Tfrmsuporte_cest_produtos"), 0);
}

TEST_P(Reparos, ClassificationColumnsWidenedInPlaceKeepingTheirKeys)
{
    // This program's layout holds 25 characters already.
    EXPECT_EQ(rodar("Tfrmsuporte_classificacao_tamanho"), -1);
    EXPECT_TRUE(ultimaMensagem.contains(QString::fromUtf8("já têm 25 caracteres"))) << ultimaMensagem.toStdString();

    // An older database's tax rules, keyed by a code of ten characters.
    BancoProprio proprio(GetParam());
    proprio.executar("DROP TABLE IMPOSTOS_CLASSIFICACAO_FISCAL");
    proprio.executar("CREATE TABLE IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA INTEGER NOT NULL, CLASSIFICACAO_FISCAL VARCHAR(10) "
                     "NOT NULL, SEQ INTEGER NOT NULL, ESTADO VARCHAR(2), CONSTRAINT PK_IMPOSTOS_CLASSIFICACAO PRIMARY KEY "
                     "(EMPRESA, CLASSIFICACAO_FISCAL, SEQ))");
    proprio.executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ) VALUES (1, '8471.30.12', 1)");
    // In Firebird the length of a column is kept with its field source in RDB$FIELDS, not with the
    // table's own field row, so the two are joined.
    const QString tamanho = "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                            "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'IMPOSTOS_CLASSIFICACAO_FISCAL' "
                            "AND R.RDB$FIELD_NAME = 'CLASSIFICACAO_FISCAL'";
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_classificacao_tamanho", 0), -1);
    // The failure comes before the first change, and a change of structure has to be undone like
    // any other: the column still measures 10.
    EXPECT_EQ(proprio.linhas(tamanho), QStringList({"10"}));

    // Only this table was rebuilt with a short column; the other columns have the full length and
    // are not counted.
    EXPECT_EQ(rodar("Tfrmsuporte_classificacao_tamanho"), 1);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Atualização Concluída com Sucesso. Importar SQL da Tabela IBPT Nova.\r"
                                                "1 campo(s) alterado(s)."));
    EXPECT_EQ(proprio.linhas(tamanho), QStringList({"25"}));
    // The primary key keeps its name, so it was not replaced by one the system named.
    EXPECT_EQ(proprio.linhas("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
                             "'IMPOSTOS_CLASSIFICACAO_FISCAL' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              QStringList({"PK_IMPOSTOS_CLASSIFICACAO"}));
    // This code is exactly 25 characters long and would be refused if the wider length were not
    // really in force.
    proprio.executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ) "
                     "VALUES (1, '8471301200000000000000001', 1)");
    EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM IMPOSTOS_CLASSIFICACAO_FISCAL"), QStringList({"2"}));
}

TEST_P(Reparos, FixedPeriodReceivablesOfInternalControlsAndRevenues)
{
    // Company 1's controls and every company's revenues: a database of its own.
    BancoProprio proprio(GetParam());
    // The list of the fixture would keep the tools to this test's companies. Here companies 1 and
    // 2 of the private database are meant, so the restriction is lifted.
    EmpresasReparo.clear();
    proprio.executar("INSERT INTO PARSIS (EMPRESA, JURO_ATRAZO_MENSAL, USA_CENTRO_CUSTO_FINANCEIRO) VALUES (1, 2.5, '2')");
    proprio.executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, TIPO_COMISSAO) VALUES (1, 3, 'R', 'Fatura')");
    // The dates sit on both edges of the period, which runs from 8 May 2013 at midnight through
    // the whole of 17 May. Control 3, at 15:00 on the last day, would be lost by a comparison with
    // that day's midnight.
    const struct {
        int numero, empresa;
        QDateTime emissao;
        double total, desconto;
        int dias01, dias02;
        const char* nota;
    } controles[] = {
        {1, 1, QDateTime(QDate(2013, 5, 7), QTime(23, 59)), 100, 0, 30, 0, ""},    // the day before: out
        {2, 1, QDateTime(QDate(2013, 5, 8), QTime(0, 0)), 100, 0.01, 30, 60, ""}, // two titles, rounding on the first
        {3, 1, QDateTime(QDate(2013, 5, 17), QTime(15, 0)), 80, 0, 0, 30, "123"}, // the last day; the positive field
        {4, 1, QDateTime(QDate(2013, 5, 18), QTime(0, 0)), 100, 0, 30, 0, ""},    // the day after: out
        {5, 2, QDateTime(QDate(2013, 5, 10), QTime(0, 0)), 100, 0, 30, 0, ""},    // another company: never read
        {6, 1, QDateTime(QDate(2013, 5, 9), QTime(0, 0)), 100, 0, 0, 0, ""},      // no due day: no title
        {7, 1, QDateTime(QDate(2013, 5, 9), QTime(0, 0)), 100, 0, 30, 0, ""},     // has a title already
    };
    // Control 3 is the one without a representative, so its title is expected without commission.
    for (const auto& c : controles)
        proprio.executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, EMISSAO, COMISSAO, BANCO, "
                         "TOTAL_PRODUTO, VALOR_DESCONTO, DIAS_01, DIAS_02, NUMERO_NOTA, PLANO_CONTAS, CENTRO_CUSTO) "
                         "VALUES (:E, :N, 4, :R, :D, 2, 7, :T, :V, :D1, :D2, :NF, '01.01.  .  .', 9)",
                         {{"E", c.empresa}, {"N", c.numero}, {"R", c.numero == 3 ? QVariant() : QVariant(3)}, {"D", c.emissao},
                          {"T", c.total}, {"V", c.desconto}, {"D1", c.dias01}, {"D2", c.dias02}, {"NF", c.nota}});
    // The existing title of control 7 is instalment 2, not 1: any title of the document is enough
    // to leave it alone, or a new one would double the debt.
    proprio.executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) VALUES (1, 'CI', 4, 7, 1, 2, 50)");
    const QString titulos = "SELECT NUMERO, SEQ, DIAS, CAST(VENCIMENTO AS DATE) - CAST(EMISSAO AS DATE), VALOR, SALDO, "
                            "REFERENCIA, BANCO, VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, TAXA_JUROS_MENSAL, CENTRO_CUSTO "
                            "FROM RECEBER WHERE DOCUMENTO = :D AND NOT (NUMERO = 7) ORDER BY EMPRESA, NUMERO, SEQ";

    // A stop on the second document keeps the first one's titles and says so.
    int escritos = 0;
    AntesDeAlterarReparo = [&escritos] {
        if (escritos++ == 2)
            throw std::runtime_error("falha provocada");
    };
    EXPECT_EQ(rodar("Tfrmsuporte_receber_controles"), -1);
    // The hook refers to the local counter and would go on counting in the next run.
    AntesDeAlterarReparo = nullptr;
    EXPECT_TRUE(ultimaMensagem.startsWith(QString::fromUtf8("Parou no documento 3 (empresa 1)"))) << ultimaMensagem.toStdString();
    EXPECT_TRUE(ultimaMensagem.contains("1 documento(s) anteriores ficaram gravados")) << ultimaMensagem.toStdString();
    // The two titles of control 2 were the first two writes and are kept. The third write belonged
    // to control 3 and failed, and nothing of that document remains.
    EXPECT_EQ(proprio.linhas("SELECT LIST(N) FROM (SELECT NUMERO || '/' || SEQ AS N FROM RECEBER WHERE DOCUMENTO = 'CI' "
                             "AND NUMERO <> 7 ORDER BY EMPRESA, NUMERO, SEQ)"),
              QStringList({"2/1,2/2"}));

    // A failure between two documents (here the progress window's) after
    // document 3 was committed: the message says it stays, never that nothing
    // was changed.
    {
        // A progress display that fails on its third step. By then control 3 is stored, so the
        // failure falls between two documents and not inside a write, a case the hook cannot
        // produce.
        struct ProgressoQueFalha : ProgressoFerramenta {
            int avancos = 0;
            void iniciar(const QString&, int) override {}
            void avancar(const QString&) override
            {
                if (++avancos == 3)
                    throw std::runtime_error("falha provocada");
            }
            void terminar() override {}
        } progresso;
        // The script is laid out here as in rodar, which passes no progress object and so cannot
        // be used.
        const FerramentaSuporte f = ReparoSuporte("Tfrmsuporte_receber_controles");
        testsupport::ScriptedDialogs d;
        if (!f.aviso.isEmpty())
            d.answerOk();
        d.answer(ui::Button::Yes);
        d.answerOk();
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, f, &progresso, "Suporte"), -1);
        EXPECT_EQ(d.lastText(), QString::fromUtf8("A execução parou: falha provocada\r1 documento(s) já tinham sido "
                                                  "gravados e continuam gravados; nada depois deles foi feito. Execute "
                                                  "novamente para continuar."));
        EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM RECEBER WHERE DOCUMENTO = 'CI' AND NUMERO = 3"), QStringList({"1"}));
        // Takes control 3 back out so that the next run again has one document to add.
        proprio.executar("DELETE FROM RECEBER WHERE DOCUMENTO = 'CI' AND NUMERO = 3");
    }
    // The next run adds what was missing, and one more nothing.
    EXPECT_EQ(rodar("Tfrmsuporte_receber_controles"), 1);
    // Control 2 is 100 less the discount of 0.01: 99.99 in two titles, the first taking 49.99,
    // with 2% commission rounded to 1 on each. Control 3 uses the one positive day field as
    // instalment 1, cites the invoice number it has, and carries neither commission nor status.
    // The 2.5 is the interest set for company 1.
    EXPECT_EQ(proprio.linhas(titulos, {{"D", "CI"}}),
              QStringList({"2|1|30|30|49.99|49.99|CI 2|7|1|Creditado|2.5|9", "2|2|60|60|50|50|CI 2|7|1|Creditado|2.5|9",
                           QString::fromUtf8("3|1|30|30|80|80|Nº Nota Fiscal 123|7|0||2.5|9")}));
    EXPECT_EQ(rodar("Tfrmsuporte_receber_controles"), 0);
    // Control 6 is in the period but has no due day. It is mentioned at each run, since it can
    // never get a title.
    EXPECT_TRUE(ultimaMensagem.contains(QString::fromUtf8("1 documento(s) sem dias de vencimento"))) << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM RECEBER WHERE NUMERO = 7"), QStringList({"1"}));

    // Revenues of every company posted in the period, due 30 days after issue.
    const struct {
        // The issue date is 6 May for all three, before the period, so it is the posting date that
        // decides. The second is posted at 23:00 on the last day and counts; the third, at
        // midnight of the next day, does not.
        int empresa, numero;
        QDateTime lancamento;
    } receitas[] = {{1, 10, QDateTime(QDate(2013, 5, 8), QTime(9, 0))},
                    {2, 11, QDateTime(QDate(2013, 5, 17), QTime(23, 0))},
                    {1, 12, QDateTime(QDate(2013, 5, 18), QTime(0, 0))}};
    for (const auto& r : receitas)
        proprio.executar("INSERT INTO RECEITA (EMPRESA, NUMERO, EMISSAO, CLIENTE, DESCRICAO, DATA_LANCAMENTO, VALOR, "
                         "REPRESENTANTE, COMISSAO) VALUES (:E, :N, :EM, 4, 'ALUGUEL', :L, 150.5, 3, 2)",
                         {{"E", r.empresa}, {"N", r.numero}, {"EM", QDateTime(QDate(2013, 5, 6), QTime(0, 0))}, {"L", r.lancamento}});
    EXPECT_EQ(rodar("Tfrmsuporte_receber_receitas"), 2);
    // 2% of 150.5 is 3.01. Representative 3 and the interest of 2.5 were registered for company 1
    // only, so the same revenue in company 2 has a commission of 0, no status and no interest.
    EXPECT_EQ(proprio.linhas(titulos, {{"D", "RT"}}),
              QStringList({"10|1|30|30|150.5|150.5|RT 10 - ALUGUEL|<null>|3.01|Creditado|2.5|<null>",
                           "11|1|30|30|150.5|150.5|RT 11 - ALUGUEL|<null>|0||0|<null>"}));
    EXPECT_EQ(rodar("Tfrmsuporte_receber_receitas"), 0);
}

TEST(RegrasReparos, AccessKeyOfTheStoredXmlAndItsFolder)
{
    // The two digits after the state are the year and the next two the month, "1312" here, from
    // which the folder below is named.
    const QString chave = "42131212345678000199550010000001231000001234";
    // The key is taken from the Id attribute after its "NFe" prefix. The same 44 digits elsewhere
    // in the text do not count, and a shorter run is refused rather than returned cut.
    EXPECT_EQ(ChaveAcessoXml("<NFe><infNFe Id=\"NFe" + chave + "\" versao=\"3.10\">"), chave);
    EXPECT_EQ(ChaveAcessoXml("<NFe><infNFe versao=\"3.10\">" + chave), std::nullopt);           // no marker
    EXPECT_EQ(ChaveAcessoXml("<infNFe Id=\"NFe" + chave.left(40) + "\">"), std::nullopt);      // short
    EXPECT_EQ(ChaveAcessoXml(QString()), std::nullopt);
    // December 2013: the period folder "201312".
    EXPECT_EQ(CaminhoXmlAutorizado("/srv/kel", 1, chave), "/srv/kel/NF-e/Empresa_001/201312/NFe/" + chave + "-nfe.xml");
}

// An invoice's stored XML carrying its authorisation protocol is never
// replaced by a file without one (the signed file left before the
// authorisation); a file with the protocol replaces it, and a stored text
// without one is replaced as before.
TEST_P(Reparos, AnAuthorisedXmlIsNotReplacedByAFileWithoutItsProtocol)
{
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // A prefix of 30 digits and the number filled with zeros to 14 make the 44 digits of a key.
    const auto chave = [](int n) { return QString("421312123456780001995500100000%1").arg(n, 14, 10, QLatin1Char('0')); };
    const auto assinado = [](const QString& k) { return "<NFe><infNFe Id=\"NFe" + k + "\" versao=\"4.00\"/></NFe>"; };
    // Wraps the signed text together with its protocol. Both forms carry the same key, so only the
    // protocol can make the tool treat them differently.
    const auto autorizado = [&](const QString& k) {
        return "<nfeProc versao=\"4.00\">" + assinado(k) +
               "<protNFe versao=\"4.00\"><infProt><chNFe>" + k + "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
    };
    const QString pastaEmpresa = pasta.filePath("xml_empresa");
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, ENDERECO_SALVAR_XML_NFE) VALUES (:E, :P) MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}, {"P", pastaEmpresa}});
    // The added remark makes the file differ from the stored text without touching key or
    // protocol, so a replacement can be seen. Invoice 40 goes from protocol to none and is kept;
    // 41 has it on both sides and 42 on neither, and both are replaced.
    const struct {
        int numero;
        QString armazenado, arquivo;
        bool substitui;
    } casos[] = {
        {40, autorizado(chave(40)), assinado(chave(40)), false},
        {41, autorizado(chave(41)), autorizado(chave(41)) + "<!-- nova -->", true},
        {42, assinado(chave(42)), assinado(chave(42)) + "<!-- nova -->", true},
    };
    for (const auto& c : casos) {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, IDENTIFICACAO_XML, ARQUIVO_XML) VALUES (:E, 1, :N, :K, :X)",
                 {{"E", EmpresaAtual}, {"N", c.numero}, {"K", chave(c.numero)}, {"X", c.armazenado}});
        // The file lies in the "Logs" folder below the company's XML address, one of the places
        // where the tool looks.
        const QString caminho = pastaEmpresa + "/Logs/" + chave(c.numero) + "-nfe.xml";
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.arquivo.toUtf8());
    }
    EXPECT_EQ(rodar("Tfrmsuporte_gravar_xml"), 2);
    EXPECT_TRUE(ultimaMensagem.startsWith("2 arquivos gravados com sucesso.")) << ultimaMensagem.toStdString();
    EXPECT_TRUE(ultimaMensagem.contains(QString::fromUtf8("1 arquivo(s) sem o protocolo de autorização")))
        << ultimaMensagem.toStdString();
    // Checks the text itself and not just the count: the kept invoice must hold its authorised XML
    // unchanged.
    for (const auto& c : casos)
        EXPECT_EQ(ler("SELECT ARQUIVO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", c.numero}}),
                  c.substitui ? c.arquivo : c.armazenado)
            << c.numero;
}

TEST_P(Reparos, ElectronicInvoicesKeysXmlFilesAndBillingState)
{
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // Keys of December 2013 told apart by their number.
    const auto chave = [](int n) { return QString("421312123456780001995500100000%1").arg(n, 14, 10, QLatin1Char('0')); };
    // Contains line feeds on purpose, because the tool stores them in another form, as the
    // comparison further down shows.
    const auto xml = [](const QString& k) { return "<nfeProc>\n<NFe><infNFe Id=\"NFe" + k + "\" versao=\"3.10\"/></NFe>\n</nfeProc>"; };
    ASSERT_EQ(chave(1).size(), 44);

    // Billing state: every invoice of every company, by the invoices' triggers.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, NOTA_FISCAL_PRODUTOR, STATUS_FATURAMENTO) "
             "VALUES (:E, 1, 1, 'Cancelada', '1', '1', 'Faturado')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, NOTA_FISCAL_PRODUTOR, STATUS_FATURAMENTO) "
             "VALUES (:E, 1, 1, 'NFE Autorizada', '2', '1', 'Pendente')",
             {{"E", outra}});
    EXPECT_EQ(rodar("Tfrmsuporte_status_faturamento"), 2);
    // Both stored states are replaced by what the invoice's status gives: a cancelled invoice
    // leaves "Faturado", and an authorised one leaves "Pendente".
    EXPECT_EQ(linhas("SELECT STATUS_FATURAMENTO FROM NOTA WHERE EMPRESA IN (:A, :B) ORDER BY EMPRESA",
                     {{"A", EmpresaAtual}, {"B", outra}}),
              QStringList({"Cancelado", "Faturado"}));
    // A column of this name must not be left behind in the invoice table after the run.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'NOTA' "
                  "AND RDB$FIELD_NAME = 'CAMPO_TEMPORARIO'"),
              "0");

    // Keys taken again from the stored XML of the period's invoices.
    const struct {
        // Only invoice 10 of the company at work has both a date in the period and an identifier
        // in its XML. Invoice 11 lacks the identifier, 12 is from January, and the last belongs to
        // the other company.
        int empresa, numero;
        QDate emissao;
        QVariant arquivo;
    } notas[] = {{EmpresaAtual, 10, QDate(2013, 12, 10), xml(chave(10))},
                 {EmpresaAtual, 11, QDate(2013, 12, 11), "<NFe>sem o identificador</NFe>"},
                 {EmpresaAtual, 12, QDate(2014, 1, 2), xml(chave(12))},
                 {outra, 10, QDate(2013, 12, 10), xml(chave(99))}};
    for (const auto& n : notas)
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, IDENTIFICACAO_XML, ARQUIVO_XML) "
                 "VALUES (:E, 1, :N, :D, 'DUPLICADA', :X)",
                 {{"E", n.empresa}, {"N", n.numero}, {"D", n.emissao}, {"X", n.arquivo}});
    const QString chaves = "SELECT NUMERO, IDENTIFICACAO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO >= 10 ORDER BY NUMERO";
    EXPECT_EQ(rodar("Tfrmsuporte_chaves_duplicadas", {"01/12/2013", "31/12/2013"}), 1);
    EXPECT_TRUE(ultimaMensagem.contains("1 nota(s) sem a chave")) << ultimaMensagem.toStdString();
    // An invoice without a readable key keeps its old value instead of being emptied, and is
    // counted in the message.
    EXPECT_EQ(linhas(chaves, {{"E", EmpresaAtual}}), QStringList({"10|" + chave(10), "11|DUPLICADA", "12|DUPLICADA"}));
    EXPECT_EQ(linhas(chaves, {{"E", outra}}), QStringList({"10|DUPLICADA"}));

    // Authorised XML files into every invoice with a key, a stored one
    // replaced: the server folder's place first, the company's XML folder
    // next; a file holding another invoice's key is left out.
    const QString pastaEmpresa = pasta.filePath("xml_empresa");
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, ENDERECO_SALVAR_XML_NFE) VALUES (:E, :P) MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}, {"P", pastaEmpresa}});
    // Makes the folders first, since opening a file does not create them. It returns nothing
    // because ASSERT_TRUE leaves the function with a plain return.
    const auto gravar = [](const QString& caminho, const QString& texto) {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    };
    for (int numero : {20, 21, 22, 23})
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, IDENTIFICACAO_XML) VALUES (:E, 1, :N, :K)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"K", chave(numero)}});
    // Invoice 20 has a file in both places, and only the right one holds its XML, so the order of
    // the search shows. Number 21 has one in the second place only, 22 has a file with the key of
    // invoice 30, and 23 has none.
    gravar(CaminhoXmlAutorizado(PastaServidor, EmpresaAtual, chave(20)), xml(chave(20)));
    gravar(pastaEmpresa + "/Logs/" + chave(20) + "-nfe.xml", "outro texto");
    gravar(pastaEmpresa + "/Logs/" + chave(21) + "-nfe.xml", xml(chave(21)));
    gravar(CaminhoXmlAutorizado(PastaServidor, EmpresaAtual, chave(22)), xml(chave(30)));
    // This works because the step before gave invoice 10 its key back; with "DUPLICADA" no file
    // would be found for it.
    gravar(CaminhoXmlAutorizado(PastaServidor, EmpresaAtual, chave(10)), xml(chave(10)) + "<!-- nova -->");
    EXPECT_EQ(rodar("Tfrmsuporte_gravar_xml"), 3);
    EXPECT_TRUE(ultimaMensagem.startsWith("3 arquivos gravados com sucesso.")) << ultimaMensagem.toStdString();
    EXPECT_TRUE(ultimaMensagem.contains("1 arquivo(s) com a chave de outra nota")) << ultimaMensagem.toStdString();
    const QString arquivos = "SELECT NUMERO, ARQUIVO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO BETWEEN 20 AND 23 ORDER BY NUMERO";
    // Line feeds in the file are stored as carriage return and line feed, so the expected texts
    // are converted in the same way before they are compared.
    QString crlf = xml(chave(20));
    crlf.replace("\n", "\r\n");
    QString crlf21 = xml(chave(21));
    crlf21.replace("\n", "\r\n");
    EXPECT_EQ(linhas(arquivos, {{"E", EmpresaAtual}}), QStringList({"20|" + crlf, "21|" + crlf21, "22|", "23|"}));
    QString novo10 = xml(chave(10)) + "<!-- nova -->";
    novo10.replace("\n", "\r\n");
    EXPECT_EQ(ler("SELECT ARQUIVO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO = 10", {{"E", EmpresaAtual}}), novo10);
    // With every file gone the tool must report that it found none and leave the stored texts
    // alone.
    for (const QString& k : {chave(10), chave(20), chave(22)})
        QFile::remove(CaminhoXmlAutorizado(PastaServidor, EmpresaAtual, k));
    QDir(pastaEmpresa).removeRecursively();
    EXPECT_EQ(rodar("Tfrmsuporte_gravar_xml"), 0);
    EXPECT_TRUE(ultimaMensagem.startsWith(QString::fromUtf8("Nenhum arquivo encontrado."))) << ultimaMensagem.toStdString();

    // Credit-bureau queries: a customer with a date and its file gets its
    // first query and the numbered file; the others stay as they are.
    const auto consulta = [&](int cliente, const QString& sufixo) {
        return pasta.filePath(QString("Consulta/Serasa/Cliente_%1_%2%3.pdf").arg(EmpresaAtual).arg(cliente).arg(sufixo));
    };
    // Only customer 1 has both a date and a file. Customer 2 lacks the file and customer 3 the
    // date, and without either of them no query can be recorded.
    for (const auto& [cliente, data, arquivo] : {std::tuple{1, QVariant(QDate(2014, 2, 3)), true},
                                                 std::tuple{2, QVariant(QDate(2014, 2, 4)), false},
                                                 std::tuple{3, QVariant(), true}}) {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, DATA_ULTIMA_CONSULTA_SERASA) VALUES (:E, :C, 'C', :D)",
                 {{"E", EmpresaAtual}, {"C", cliente}, {"D", data}});
        if (arquivo)
            gravar(consulta(cliente, ""), "%PDF-1.4 consulta");
    }
    EXPECT_EQ(rodar("Tfrmsuporte_pdf_consultas"), 1);
    EXPECT_EQ(linhas("SELECT CLIENTE, SEQ, CAST(DATA_CONSULTA AS DATE) FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}).size(),
              1);
    // The file is renamed, not copied: the suffix "_1" matches the first query of the customer.
    EXPECT_FALSE(QFileInfo::exists(consulta(1, "")));
    EXPECT_TRUE(QFileInfo::exists(consulta(1, "_1")));
    EXPECT_TRUE(QFileInfo::exists(consulta(3, "")));
    EXPECT_FALSE(QFileInfo::exists(consulta(2, "_1")));

    // The companion program is asked to copy its files.
    QTemporaryDir programas;
    const QString pedido = programas.filePath("pedido.txt");
    // A small shell script stands in for the companion program and writes its arguments to a file,
    // which is how the test learns what was asked of it.
    gravar(programas.filePath("NFe"), "#!/bin/sh\necho \"$@\" > '" + pedido + "'\n");
    QFile(programas.filePath("NFe")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PastaProgramasCompanheiros = programas.path();
    testsupport::ScriptedDialogs d;
    d.answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_copiar_xml"), nullptr, "Suporte"), 0);
    // The program runs apart: its note is waited for.
    QDeadlineTimer prazo(10000);
    // The size is checked and not the existence, because the shell creates the file before echo
    // fills it. A fresh QFileInfo each time avoids cached values, and after ten seconds the test
    // goes on and fails at the check below.
    while (QFileInfo(pedido).size() == 0 && !prazo.hasExpired())
        QThread::msleep(10);
    QFile lido(pedido);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lido.readAll().contains("Copiar_XML"));
    PastaProgramasCompanheiros.clear();
    PastaServidor.clear();
}

TEST_P(Reparos, PendingOrdersOfCompany2CopiedOnceAndItsDuplicatedTitlesRemoved)
{
    // Companies 1 and 2 are the tools' own: a database of its own.
    BancoProprio proprio(GetParam());
    // Customer 5 of company 2 has the CNPJ of customer 15 in company 1, customer 6 has no
    // counterpart, and customer 7 has no tax number at all. The highest code in company 1 is 20,
    // so new customers start at 21.
    for (const auto& [empresa, cadastro, cnpj] : {std::tuple{1, 15, "11.222.333/0001-81"}, std::tuple{1, 20, "1"},
                                                  std::tuple{2, 5, "11.222.333/0001-81"}, std::tuple{2, 6, "529.982.247-25"},
                                                  std::tuple{2, 7, ""}})
        proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, :N, :D)",
                         {{"E", empresa}, {"C", cadastro}, {"N", QString("CLIENTE %1/%2").arg(empresa).arg(cadastro)}, {"D", cnpj}});
    // The highest order number in company 1, so the first copy becomes 101. Order 4 of company 2,
    // below, is invoiced and must not be copied.
    proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (1, 100, 15, 'Faturado')");
    for (const auto& [numero, cliente, status] : {std::tuple{1, 5, "Pendente"}, std::tuple{2, 6, "Pendente"},
                                                  std::tuple{3, 6, "Pendente"}, std::tuple{4, 5, "Faturado"},
                                                  std::tuple{5, 7, "Pendente"}}) {
        proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, TOTAL, OBSERVACAO_01) "
                         "VALUES (2, :N, :C, :S, 10 * :N, 'PEDIDO ' || :N)",
                         {{"N", numero}, {"C", cliente}, {"S", status}});
        for (int seq : {1, 2})
            proprio.executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (2, :N, :S, 9, :S)",
                             {{"N", numero}, {"S", seq}});
    }
    // Shows each copy in one row, with its items as "sequence:quantity". The quantity equals the
    // sequence, so "1:1,2:2" means both items arrived and were not mixed up.
    const QString copias = "SELECT P.NUMERO, P.CLIENTE, P.OBSERVACAO_01, P.TOTAL, (SELECT LIST(X) FROM (SELECT "
                           "I.SEQ || ':' || CAST(I.QUANTIDADE AS INTEGER) AS X FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = "
                           "P.EMPRESA AND I.NUMERO = P.NUMERO ORDER BY I.SEQ)) FROM PEDIDO_VENDA P "
                           "WHERE P.EMPRESA = 1 AND P.NUMERO > 100 ORDER BY P.NUMERO";

    // A stop on the second order keeps the first, on record.
    int pedidos = 0;
    // Throwing at the second call stops the run in the second order, while the first one is
    // already stored with its items.
    AntesDeAlterarReparo = [&pedidos] {
        if (pedidos++ == 1)
            throw std::runtime_error("falha provocada");
    };
    EXPECT_EQ(rodar("Tfrmsuporte_pedidos_empresa_2"), -1);
    AntesDeAlterarReparo = nullptr;
    EXPECT_TRUE(ultimaMensagem.startsWith("Parou no pedido 2 da empresa 2")) << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas(copias), QStringList({"101|15|PEDIDO 1|10|1:1,2:2"}));

    // The twin of customer 5 is 15; customer 6 is made once as 21 and serves
    // both its orders; the customer without a CNPJ/CPF is made as 22.
    EXPECT_EQ(rodar("Tfrmsuporte_pedidos_empresa_2"), 3);
    EXPECT_TRUE(ultimaMensagem.endsWith(QString::fromUtf8("3 pedido(s) copiado(s); 2 cliente(s) cadastrado(s) na empresa 1.")))
        << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas(copias), QStringList({"101|15|PEDIDO 1|10|1:1,2:2", "102|21|PEDIDO 2|20|1:1,2:2",
                                                   "103|21|PEDIDO 3|30|1:1,2:2", "104|22|PEDIDO 5|50|1:1,2:2"}));
    EXPECT_EQ(proprio.linhas("SELECT CADASTRO, NOME, CNPJ_CPF FROM CLIENTE WHERE EMPRESA = 1 AND CADASTRO > 20 ORDER BY CADASTRO"),
              QStringList({"21|CLIENTE 2/6|529.982.247-25", "22|CLIENTE 2/7|"}));
    // Each copied order is recorded with its origin and its new number, including the one from the
    // stopped run. This record is what separates a new order from one copied before.
    EXPECT_EQ(proprio.linhas("SELECT LIST(NUMERO_ORIGEM || '>' || NUMERO_DESTINO) FROM (SELECT * FROM COPIA_PEDIDO_VENDA "
                             "ORDER BY NUMERO_ORIGEM)"),
              QStringList({"1>101,2>102,3>103,5>104"}));
    // Company 2's orders stay as they were, and nothing is copied twice.
    EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = 2 AND STATUS = 'Pendente'"), QStringList({"4"}));
    EXPECT_EQ(rodar("Tfrmsuporte_pedidos_empresa_2"), 0);
    // Registries made one: an order of company 2 naming a customer only
    // company 1 has takes that customer, nobody is registered again.
    proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, TOTAL, OBSERVACAO_01) "
                     "VALUES (2, 6, 20, 'Pendente', 60, 'PEDIDO 6')");
    EXPECT_EQ(rodar("Tfrmsuporte_pedidos_empresa_2"), 1) << ultimaMensagem.toStdString();
    EXPECT_TRUE(ultimaMensagem.endsWith(QString::fromUtf8("0 cliente(s) cadastrado(s) na empresa 1."))) << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas("SELECT CLIENTE, OBSERVACAO_01 FROM PEDIDO_VENDA WHERE EMPRESA = 1 AND NUMERO = 105"),
              QStringList({"20|PEDIDO 6"}));

    // Titles: instalments 1 and 2 of company 2 against company 1's
    // instalment 1 both go, each by its own key; one with a payment stays;
    // one without a twin, and a settled one, are not touched.
    const struct {
        // Number 10 has a twin and no payment, 11 a twin and a payment, 12 no twin, and 13 a twin
        // but no open balance.
        int empresa, numero, seq;
        double saldo;
    } titulos[] = {{1, 10, 1, 0}, {2, 10, 1, 50}, {2, 10, 2, 50}, {1, 11, 1, 30}, {2, 11, 1, 30}, {2, 12, 1, 40}, {1, 13, 1, 9}, {2, 13, 1, 0}};
    for (const auto& t : titulos)
        proprio.executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, REFERENCIA, VALOR, SALDO) "
                         "VALUES (:E, 'NF', 4, :N, 1, :S, 'NF ' || :N, 50, :SALDO)",
                         {{"E", t.empresa}, {"N", t.numero}, {"S", t.seq}, {"SALDO", t.saldo}});
    proprio.executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR) "
                     "VALUES (2, 'NF', 4, 11, 1, 1, 1, 20)");
    EXPECT_EQ(rodar("Tfrmsuporte_receber_duplicados"), 2);
    EXPECT_TRUE(ultimaMensagem.endsWith(QString::fromUtf8("1 título(s) com pagamentos mantido(s)."))) << ultimaMensagem.toStdString();
    // Only the two instalments of number 10 are gone. Number 11 stays because deleting it would
    // leave its payment of 20 without a title.
    EXPECT_EQ(proprio.linhas("SELECT LIST(NUMERO || '/' || SEQ) FROM (SELECT * FROM RECEBER WHERE EMPRESA = 2 ORDER BY NUMERO, SEQ)"),
              QStringList({"11/1,12/1,13/1"}));

    for (int empresa : {1, 2})
        proprio.executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, REFERENCIA, VALOR, SALDO) "
                         "VALUES (:E, 'NF', 3, 20, '1', 1, 'NF 20', 70, 70)",
                         {{"E", empresa}});
    EXPECT_EQ(rodar("Tfrmsuporte_pagar_duplicados"), 1);
    EXPECT_EQ(proprio.linhas("SELECT EMPRESA FROM PAGAR"), QStringList({"1"}));

    // A code each company registers for another party is no twin: its title
    // stays; the same party under one code, its CNPJ/CPF typed otherwise, goes.
    for (const auto& [empresa, cadastro, cnpj] :
         {std::tuple{1, 30, "11.222.333/0001-81"}, std::tuple{2, 30, "529.982.247-25"},
          std::tuple{1, 31, "11.222.333/0001-81"}, std::tuple{2, 31, "11222333000181"}}) {
        // Code 30 stands for two different parties although number, value and reference of the
        // titles agree. Code 31 is the same party, typed with and without the mask, so the tax
        // numbers have to be compared by their digits.
        proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, 'C', :D)",
                         {{"E", empresa}, {"C", cadastro}, {"D", cnpj}});
        proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, 'F', :D)",
                         {{"E", empresa}, {"C", cadastro}, {"D", cnpj}});
        proprio.executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, REFERENCIA, VALOR, SALDO) "
                         "VALUES (:E, 'NF', :C, 40, 1, 1, 'NF 40', 50, 50)",
                         {{"E", empresa}, {"C", cadastro}});
        proprio.executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, REFERENCIA, VALOR, SALDO) "
                         "VALUES (:E, 'NF', :C, 40, '1', 1, 'NF 40', 50, 50)",
                         {{"E", empresa}, {"C", cadastro}});
    }
    // Each tool removes one title, that of code 31, and keeps the one of code 30 as the two
    // queries below show.
    for (const char* ferramenta : {"Tfrmsuporte_receber_duplicados", "Tfrmsuporte_pagar_duplicados"}) {
        SCOPED_TRACE(ferramenta);
        EXPECT_EQ(rodar(ferramenta), 1);
    }
    EXPECT_EQ(proprio.linhas("SELECT LIST(CLIENTE) FROM RECEBER WHERE EMPRESA = 2 AND NUMERO = 40"), QStringList({"30"}));
    EXPECT_EQ(proprio.linhas("SELECT LIST(FORNECEDOR) FROM PAGAR WHERE EMPRESA = 2 AND NUMERO = 40"), QStringList({"30"}));
}

// With one order sequence for every company, the copies take numbers no
// company holds, drawn as the order screens draw them.
TEST_P(Reparos, CopiedOrdersTakeTheNextNumberOfTheOneSequence)
{
    BancoProprio proprio(GetParam());
    proprio.executar("INSERT INTO PARSIS (EMPRESA, SEQUENCIAL_UNICO_PEDIDO_VENDA) VALUES (1, '2')");
    proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 15, 'C', '11.222.333/0001-81')");
    proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (2, 5, 'C', '11.222.333/0001-81')");
    proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (1, 500, 15, 'Faturado')");
    // Company 2 already uses 501 and 502. Counting on from company 1's highest number, 500, would
    // hand out numbers that are taken.
    for (int numero : {501, 502})
        proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (2, :N, 5, 'Pendente')",
                         {{"N", numero}});
    EXPECT_EQ(rodar("Tfrmsuporte_pedidos_empresa_2"), 2) << ultimaMensagem.toStdString();
    EXPECT_EQ(proprio.linhas("SELECT LIST(NUMERO_ORIGEM || '>' || NUMERO_DESTINO) FROM (SELECT * FROM COPIA_PEDIDO_VENDA "
                             "ORDER BY NUMERO_ORIGEM)"),
              QStringList({"501>503,502>504"}));
}

TEST_P(Reparos, ParticipantCodesForEveryCustomerAndSupplierAndTheRulesThatKeepThem)
{
    // The database rules dropped, as in a database that never had them.
    BancoProprio proprio(GetParam());
    // A new database has these rules, so they are dropped to show that the tool installs them.
    for (const char* gatilho : {"CLIENTE_01", "CLIENTE_02", "FORNECEDOR_01", "FORNECEDOR_02"})
        proprio.executar(QString("DROP TRIGGER %1").arg(gatilho));
    // Company 1: customers 1 to 120; 37 and the twins 40 and 41 share their
    // CNPJ/CPF with suppliers; 5 has none though it lives in the country.
    proprio.executar("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 120) DO BEGIN "
                     "INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, :I, 'CLIENTE ' || :I, "
                     "IIF(:I = 37, '11.222.333/0001-81', IIF(:I IN (40, 41), '529.982.247-25', IIF(:I = 5, '', 'C' || :I)))); "
                     "I = I + 1; END END");
    // Customer 5 has no tax number and customer 6 has one, and both get a country. The warning
    // counts only 5. Supplier 3 has no tax number either, but no country is given for it, and the
    // warning counts 0 suppliers.
    proprio.executar("UPDATE CLIENTE SET PAIS = 1058 WHERE EMPRESA = 1 AND CADASTRO IN (5, 6)");
    for (const auto& [cadastro, cnpj] : {std::pair{1, "11.222.333/0001-81"}, std::pair{2, "NOVO"}, std::pair{3, ""},
                                         std::pair{4, "529.982.247-25"}})
        proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, :C, 'F', :D)",
                         {{"C", cadastro}, {"D", cnpj}});
    // Company 6: a supplier holds code 2 already, which customer 2 cannot
    // take; customer 3's own code is taken by then too.
    proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) VALUES (6, 1, 'F', 'P', 2)");
    for (int cadastro : {1, 2, 3})
        proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (6, :C, 'C', 'D' || :C)", {{"C", cadastro}});
    EmpresasReparo = {1, 6};
    // The warning is made when the tool is looked up, from the company then at work. The number is
    // changed for that one call only and put back at once.
    const int empresa = EmpresaAtual;
    EmpresaAtual = 1;
    const QString aviso = ReparoSuporte("Tfrmsuporte_participante_sped").aviso;
    EmpresaAtual = empresa;
    EXPECT_EQ(aviso, QString::fromUtf8("O Sistema Detectou que a empresa \rPossue no Banco de Dados o Total de\r\r"
                                       "        1  Clientes sem CNPJ ou CPF Cadastrado;\r"
                                       "        0  Fornecedores sem CNPJ ou CPF Cadastrado.\r\r"
                                       "Para Gerar o Código do Participante é Necessário que todos os Clientes e\r"
                                       "Fornecedores que residem dentro do País tenham o CNPJ ou CPF"));

    // Lists "code=participant", with 0 for none. Company 1 is too large to list in full, so only
    // the codes with something to show are taken; company 6 is listed whole.
    const auto codigos = [&](const char* tabela) {
        QStringList r;
        for (int empresa : {1, 6})
            r << QString::number(empresa) + "|" +
                     proprio.linhas(QString("SELECT CADASTRO || '=' || COALESCE(PARTICIPANTE_SPED_FISCAL, 0) FROM %1 "
                                            "WHERE EMPRESA = :E AND (EMPRESA = 6 OR CADASTRO IN (1, 2, 3, 4, 5, 37, 40, 41, 120)) "
                                            "ORDER BY CADASTRO").arg(tabela),
                                    {{"E", empresa}}).join(",");
        return r;
    };
    const QStringList antes = codigos("CLIENTE") + codigos("FORNECEDOR");
    // Sixty changes are let through, enough to be well inside the 120 customers. Afterwards every
    // code is as before, and the rules checked here are not installed either.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_participante_sped", 60), -1);
    EXPECT_EQ(codigos("CLIENTE") + codigos("FORNECEDOR"), antes);
    EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('CLIENTE_01', 'FORNECEDOR_02')"),
              QStringList({"0"}));

    // 120 customers and 4 suppliers of company 1 plus 3 customers of company 6 make 127. The
    // supplier of company 6 has its code already and keeps it.
    EXPECT_EQ(rodar("Tfrmsuporte_participante_sped"), 127);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Código do Participante Gerado. Verifique...\r\rVerifique se as Triggers CLIENTE_01, CLIENTE_02, FORNECEDOR_01 e FORNECEDOR_02 "
                                                "foram Criadas no Banco de Dados"));
    // A customer takes its own registry code where that is free. In company 6 the supplier holds
    // 2, so customer 2 gets 3, and customer 3, finding its own number gone, gets 4.
    EXPECT_EQ(codigos("CLIENTE"),
              QStringList({"1|1=1,2=2,3=3,4=4,5=5,37=37,40=40,41=41,120=120", "6|1=1,2=3,3=4"}));
    // The twin's code, the lowest-coded twin's, then the codes after the
    // customers' (a blank CNPJ/CPF has no twin).
    EXPECT_EQ(codigos("FORNECEDOR"), QStringList({"1|1=37,2=121,3=122,4=40", "6|1=2"}));
    // An increment of 0 reads a generator without moving it. Each company has its own, standing at
    // the highest code given, so the next party gets 123 in company 1 and 5 in company 6.
    EXPECT_EQ(proprio.linhas("SELECT GEN_ID(PARTICIPANTE_SPED_FISCAL_001, 0), GEN_ID(PARTICIPANTE_SPED_FISCAL_006, 0) "
                             "FROM RDB$DATABASE"),
              QStringList({"122|4"}));
    EXPECT_EQ(proprio.linhas("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                             "('CLIENTE_01', 'CLIENTE_02', 'FORNECEDOR_01', 'FORNECEDOR_02') AND RDB$TRIGGER_INACTIVE = 0"),
              QStringList({"4"}));

    // A second run has nothing to code and installs nothing twice.
    EXPECT_EQ(rodar("Tfrmsuporte_participante_sped"), 0);
    EXPECT_FALSE(ultimaMensagem.contains("Erro")) << ultimaMensagem.toStdString();

    // From now on the database gives the codes: a supplier twin of customer
    // 60 shares its code; a CNPJ/CPF given later finds its twin; a party of
    // company 6 without a twin draws the company's next code.
    proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 5, 'F', 'C60')");
    proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 6, 'F', '')");
    proprio.executar("UPDATE FORNECEDOR SET CNPJ_CPF = 'C70' WHERE EMPRESA = 1 AND CADASTRO = 6");
    proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (6, 4, 'C', 'NOVO')");
    proprio.executar("UPDATE CLIENTE SET CNPJ_CPF = 'NOVO' WHERE EMPRESA = 1 AND CADASTRO = 119");
    // Customer 119 changes from its own code to 121, that of the supplier with the tax number
    // "NOVO". Customer 4 of company 6 has the same tax number and still draws 5, because twins are
    // looked for within the company.
    EXPECT_EQ(proprio.linhas("SELECT 'F', EMPRESA, CADASTRO, PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE CADASTRO IN (5, 6) "
                             "UNION ALL SELECT 'C', EMPRESA, CADASTRO, PARTICIPANTE_SPED_FISCAL FROM CLIENTE "
                             "WHERE (EMPRESA = 6 AND CADASTRO = 4) OR (EMPRESA = 1 AND CADASTRO = 119) ORDER BY 1 DESC, 2, 3"),
              QStringList({"F|1|5|60", "F|1|6|70", "C|1|119|121", "C|6|4|5"}));
}

// The lines of a merge log in the server folder's "Upgrade" folder.
QStringList linhasLog(const QString& pasta, const QString& nome)
{
    // Called from a hook while the tool runs, also before the log exists, so a missing file yields
    // a marker line and not a failed check.
    QFile f(QDir(pasta).filePath("Upgrade/" + nome));
    if (!f.open(QIODevice::ReadOnly))
        return {"<sem arquivo " + nome + ">"};
    return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

TEST_P(Reparos, CustomersOfCompanies1And2BecomeOneRegistryWithEveryDocumentMoved)
{
    BancoProprio proprio(GetParam());
    QTemporaryDir pasta;
    PastaServidor = pasta.path(); // no "Upgrade" folder yet: the tool makes it
    // A fixed clock makes the log's name predictable and puts both runs into the same minute.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2014, 3, 5), QTime(9, 7)); });
    const QString a = "11.222.333/0001-81", b = "33.000.167/0001-01", c = "529.982.247-25";
    // Customer 10 of company 1 is 7 of company 2; 11 is 8 and 9 there; 20
    // is 20 in both; placeholders and blanks never join; company 3's 500 is
    // the highest code of all.
    const struct {
        int empresa, cadastro;
        QString cnpj;
    } clientes[] = {{1, 10, a}, {1, 11, c}, {1, 20, b}, {1, 30, "000.000.000-00"}, {1, 40, ""},
                    {2, 7, a},  {2, 8, c},  {2, 9, c},  {2, 20, b}, {2, 31, "000.000.000-00"}, {2, 41, ""}, {3, 500, a}};
    for (const auto& k : clientes)
        proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, LIMITE_CREDITO) VALUES (:E, :C, :N, :D, :L)",
                         {{"E", k.empresa}, {"C", k.cadastro}, {"N", QString("CLIENTE %1/%2").arg(k.empresa).arg(k.cadastro)},
                          {"D", k.cnpj}, {"L", k.cadastro * 100}});
    // Each company's orders, invoices, internal controls, titles with their
    // lines and cheques name the customer by that company's code.
    const struct {
        // The numbers 1 to 9 tell the documents apart in every table, whatever their customer.
        // Number 8 belongs to company 3, which uses code 10 as well, and must keep it when
        // customer 10 of company 1 moves.
        int empresa, cliente, numero;
    } documentos[] = {{1, 10, 1}, {2, 7, 2}, {1, 11, 3}, {2, 8, 4}, {2, 9, 5}, {1, 20, 6}, {2, 20, 7}, {3, 10, 8}, {1, 30, 9}};
    for (const auto& d : documentos) {
        const QVariantMap v{{"E", d.empresa}, {"C", d.cliente}, {"N", d.numero}};
        proprio.executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (:E, :N, :C)", v);
        proprio.executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE) VALUES (:E, 1, :N, :C)", v);
        proprio.executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, :N, :C)", v);
        proprio.executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                         "VALUES (:E, 'NF', :C, :N, 1, 1, 10, 10)", v);
        proprio.executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR) "
                         "VALUES (:E, 'NF', :C, :N, 1, 1, 1, 5)", v);
        proprio.executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, :N, :C)", v);
        // Tables outside the original list that name a customer too.
        proprio.executar("INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, :N, :C)", v);
        proprio.executar("INSERT INTO DOCUMENTO_EXPORTACAO (EMPRESA, NUMERO, CLIENTE_FINAL) VALUES (:E, :N, :C)", v);
    }
    // The credit limit is the old code times 100, so it shows, like the name, which of the two
    // rows survived a merge.
    const auto clientesDe = [&] {
        return proprio.linhas("SELECT EMPRESA, CADASTRO, NOME, LIMITE_CREDITO FROM CLIENTE ORDER BY EMPRESA, CADASTRO");
    };
    const auto documentosDe = [&] {
        QStringList r;
        // One line per table in the form "number>customer", so a table the tool forgets shows up
        // by name. One of them names the customer in a column called CLIENTE_FINAL.
        for (const char* tabela : {"PEDIDO_VENDA", "NOTA", "CONTROLE_INTERNO", "RECEBER", "IT_RECEBER", "CHEQUE_RECEBIDO",
                                   "ORDEM_SERVICO", "DOCUMENTO_EXPORTACAO"})
            r << tabela + (": " + proprio.linhas(QString("SELECT LIST(NUMERO || '>' || %2, ' ') FROM "
                                                        "(SELECT * FROM %1 ORDER BY NUMERO)")
                                                     .arg(tabela, QLatin1String(qstrcmp(tabela, "DOCUMENTO_EXPORTACAO") == 0
                                                                                    ? "CLIENTE_FINAL" : "CLIENTE")))
                                          .join(""));
        return r;
    };
    const QString log = "Juncao_cad_cliente_05-03-2014_09-07.txt";
    const QString primeira = "Cliente Empresa 01 = 10 - Cliente Empresa 02 = 7 - Para Cadastro = 501";

    // A failure three writes into the second merge (once the first is in the
    // log): the first stays whole, nothing of the second is left.
    int depois = 0;
    // The writes are counted only from the moment the first merge stands in the log. The failure
    // therefore falls inside the second merge, however many writes the first one takes.
    AntesDeAlterarReparo = [&] {
        if (linhasLog(pasta.path(), log).contains(primeira) && ++depois == 3)
            throw std::runtime_error("falha provocada");
    };
    EXPECT_EQ(rodar("Tfrmsuporte_clientes_unicos"), -1);
    AntesDeAlterarReparo = nullptr;
    EXPECT_TRUE(ultimaMensagem.startsWith("Parou no cadastro 11 da empresa 1: falha provocada")) << ultimaMensagem.toStdString();
    // The log holds the finished merge and the reason for the stop, and nothing about the merge
    // that was undone.
    const QStringList parada = linhasLog(pasta.path(), log);
    ASSERT_EQ(parada.size(), 2);
    EXPECT_EQ(parada[0], primeira);
    EXPECT_TRUE(parada[1].startsWith("Parou no cadastro 11 da empresa 1: falha provocada")) << parada[1].toStdString();
    // 501 follows 500, the highest code in use, though that belongs to company 3. The row of
    // company 1 survives under it and number 7 of company 2 is gone, while 11, 8 and 9 are still
    // untouched.
    EXPECT_EQ(clientesDe(), QStringList({"1|11|CLIENTE 1/11|1100", "1|20|CLIENTE 1/20|2000", "1|30|CLIENTE 1/30|3000",
                                         "1|40|CLIENTE 1/40|4000", "1|501|CLIENTE 1/10|1000", "2|8|CLIENTE 2/8|800",
                                         "2|9|CLIENTE 2/9|900", "2|20|CLIENTE 2/20|2000", "2|31|CLIENTE 2/31|3100",
                                         "2|41|CLIENTE 2/41|4100", "3|500|CLIENTE 3/500|50000"}));
    for (const QString& linha : documentosDe())
        EXPECT_TRUE(linha.endsWith(": 1>501 2>501 3>11 4>8 5>9 6>20 7>20 8>10 9>30")) << linha.toStdString();

    // Run again: 11 and 8 become 502; in the second pass 9 still differs
    // from company 1's row of its CNPJ/CPF (502) and both move on to 503.
    EXPECT_EQ(rodar("Tfrmsuporte_clientes_unicos"), 2);
    EXPECT_TRUE(ultimaMensagem.startsWith(QString::fromUtf8("Formação do cadastro Unico de Clientes executada com sucesso.\r"
                                                             "2 cadastro(s) unificado(s).")))
        << ultimaMensagem.toStdString();
    // The run in the same minute adds to the stopped run's log.
    EXPECT_EQ(linhasLog(pasta.path(), log),
              QStringList({primeira, parada[1], "Cliente Empresa 01 = 11 - Cliente Empresa 02 = 8 - Para Cadastro = 502",
                           "Cliente Empresa 02 = 9 - Cliente Empresa 01 = 502 - Para Cadastro = 503"}));
    // In the second pass the row of company 2 leads, so 503 carries the name and the limit of 2/9,
    // while 501 keeps those of 1/10. Code 502 existed only between the two merges.
    EXPECT_EQ(clientesDe(), QStringList({"1|20|CLIENTE 1/20|2000", "1|30|CLIENTE 1/30|3000", "1|40|CLIENTE 1/40|4000",
                                         "1|501|CLIENTE 1/10|1000", "1|503|CLIENTE 2/9|900", "2|20|CLIENTE 2/20|2000",
                                         "2|31|CLIENTE 2/31|3100", "2|41|CLIENTE 2/41|4100", "3|500|CLIENTE 3/500|50000"}));
    // Company 3's document keeps its customer; 20 and the placeholder's stay.
    const QString movidos = "1>501 2>501 3>503 4>503 5>503 6>20 7>20 8>10 9>30";
    for (const QString& linha : documentosDe())
        EXPECT_TRUE(linha.endsWith(": " + movidos)) << linha.toStdString();
    // The names the documents keep are the merged row's in both companies.
    for (const char* sql : {"SELECT LIST(NUMERO || '=' || CLIENTE_NOME, ' ') FROM (SELECT * FROM RECEBER "
                            "WHERE NUMERO <= 5 ORDER BY NUMERO)",
                            "SELECT LIST(NUMERO || '=' || CLIENTE_NOME, ' ') FROM (SELECT * FROM PEDIDO_VENDA "
                            "WHERE NUMERO <= 5 ORDER BY NUMERO)",
                            "SELECT LIST(NUMERO || '=' || NOME_CLIENTE, ' ') FROM (SELECT * FROM CONTROLE_INTERNO "
                            "WHERE NUMERO <= 5 ORDER BY NUMERO)"})
        EXPECT_EQ(proprio.linhas(sql), QStringList({"1=CLIENTE 1/10 2=CLIENTE 1/10 3=CLIENTE 2/9 4=CLIENTE 2/9 "
                                                    "5=CLIENTE 2/9"}))
            << sql;
    // A single row means that all three orders carry the same tax number, whichever customer they
    // named at first.
    EXPECT_EQ(proprio.linhas("SELECT DISTINCT CLIENTE_CNPJ_CPF FROM PEDIDO_VENDA WHERE NUMERO IN (3, 4, 5)"),
              QStringList({c}));

    // Nothing is left to merge.
    EXPECT_EQ(rodar("Tfrmsuporte_clientes_unicos"), 0);
    // Handing over nullptr ends the fixed clock for the tests that follow.
    DefinirRelogioEstacao(nullptr);
    PastaServidor.clear();
}

TEST_P(Reparos, SuppliersAndCarriersTakeACodeFreeInBothCompanies)
{
    BancoProprio proprio(GetParam());
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // A later hour on another date than in the customers' test, which also shows both fields of
    // the log name with two digits.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2014, 12, 25), QTime(18, 30)); });
    const QString a = "11.222.333/0001-81";
    // Supplier 3 of company 1 is 4 of company 2, whose 6 is another party:
    // the code after company 1's highest (5) would make company 2's
    // documents name that one. A customer of company 1 with the same
    // CNPJ/CPF holds participant code 77.
    for (const auto& [empresa, cadastro, cnpj, participante] :
         {std::tuple{1, 3, a, 3}, std::tuple{1, 5, QString("X"), 5}, std::tuple{2, 4, a, 4}, std::tuple{2, 6, QString("Y"), 6}})
        proprio.executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL, BANCO) "
                         "VALUES (:E, :C, :N, :D, :P, 341)",
                         {{"E", empresa}, {"C", cadastro}, {"N", QString("F %1/%2").arg(empresa).arg(cadastro)}, {"D", cnpj},
                          {"P", participante}});
    proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) VALUES (1, 1, 'C', :D, 77)",
                     {{"D", a}});
    for (const auto& [empresa, fornecedor, numero] : {std::tuple{1, 3, 1}, std::tuple{2, 4, 2}, std::tuple{2, 6, 3}})
        proprio.executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                         "VALUES (:E, 'NF', :F, :N, '1', 1, 10, 10)",
                         {{"E", empresa}, {"F", fornecedor}, {"N", numero}});
    proprio.executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, COMPRA_FORNECEDOR) VALUES (1, 1, 'MATERIAL', 3)");
    proprio.executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CNPJ_CPF, FORNECEDOR) VALUES (2, 2, 'T', :D, 4)",
                     {{"D", a}});
    proprio.executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CNPJ_CPF, RNTRC) VALUES (1, 1, 'T', :D, '12345678')",
                     {{"D", a}});

    EXPECT_EQ(rodar("Tfrmsuporte_fornecedores_unicos"), 1) << ultimaMensagem.toStdString();
    // 7 is the first code free in both companies, after 5 in one and 6 in the other. The merged
    // supplier takes participant code 77 from the customer with the same CNPJ, not the 3 or 4 of
    // the two old rows.
    EXPECT_EQ(proprio.linhas("SELECT EMPRESA, CADASTRO, NOME, PARTICIPANTE_SPED_FISCAL, BANCO FROM FORNECEDOR ORDER BY EMPRESA, CADASTRO"),
              QStringList({"1|5|F 1/5|5|341", "1|7|F 1/3|77|341", "2|6|F 2/6|6|341"}));
    // Supplier 6 of company 2 keeps its title. With code 6 for the merged row, that title would
    // have passed to the wrong party.
    EXPECT_EQ(proprio.linhas("SELECT LIST(EMPRESA || '/' || NUMERO || '>' || FORNECEDOR, ' ') FROM (SELECT * FROM PAGAR ORDER BY NUMERO)"),
              QStringList({"1/1>7 2/2>7 2/3>6"}));
    EXPECT_EQ(proprio.linhas("SELECT LIST(NUMERO || '=' || FORNECEDOR_NOME, ' ') FROM (SELECT * FROM PAGAR ORDER BY NUMERO)"),
              QStringList({"1=F 1/3 2=F 1/3 3=F 2/6"}));
    // The supplier is also named by materials and carriers, in columns with other names, and both
    // now point to 7.
    EXPECT_EQ(proprio.linhas("SELECT COMPRA_FORNECEDOR FROM PRODUTO UNION ALL SELECT FORNECEDOR FROM TRANSPORTADORA WHERE EMPRESA = 2"),
              QStringList({"7", "7"}));
    EXPECT_EQ(linhasLog(pasta.path(), "Juncao_cad_fornecedor_25-12-2014_18-30.txt"),
              QStringList({"Fornecedor Empresa 01 = 3 - Fornecedor Empresa 02 = 4 - Para Cadastro = 7"}));

    // Carriers: company 2's 2 takes code 3 with company 1's; customers'
    // carrier and re-dispatch carrier move too, the RNTRC goes with the row.
    proprio.executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, TRANSPORTADORA, REDESPACHO) VALUES (1, 2, 'C', 1, 1)");
    // An invoice of company 2 and a customer of company 1 name the carrier by their company's
    // code, 2 and 1; after the merge both must say 3.
    proprio.executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, TRANSPORTADORA) VALUES (2, 1, 1, 2)");
    EXPECT_EQ(rodar("Tfrmsuporte_transportadoras_unicas"), 1) << ultimaMensagem.toStdString();
    // The row of company 1 survives with its registration number. It had no supplier, and the one
    // from company 2's row is not carried over.
    EXPECT_EQ(proprio.linhas("SELECT EMPRESA, CADASTRO, RNTRC, FORNECEDOR FROM TRANSPORTADORA"), QStringList({"1|3|12345678|<null>"}));
    // The constant 0 fills the second column for the invoice, and sorting on it in descending
    // order puts the customer's row first.
    EXPECT_EQ(proprio.linhas("SELECT TRANSPORTADORA, REDESPACHO FROM CLIENTE WHERE CADASTRO = 2 UNION ALL "
                             "SELECT TRANSPORTADORA, 0 FROM NOTA ORDER BY 2 DESC"),
              QStringList({"3|3", "3|0"}));
    EXPECT_EQ(linhasLog(pasta.path(), "Juncao_cad_transportadora_25-12-2014_18-30.txt"),
              QStringList({"Transportadora Empresa 01 = 1 - Transportadora Empresa 02 = 2 - Para Cadastro = 3"}));
    DefinirRelogioEstacao(nullptr);
    PastaServidor.clear();
}

// The parameterised tests above run only through this line, which gives them their engines;
// GetParam() hands the same engine to BancoProprio. The plain TEST cases need no database and run
// once.
KELMARIS_ON_BOTH_ENGINES(Reparos);

} // namespace
