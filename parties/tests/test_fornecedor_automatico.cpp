// The supplier's automatic registration, its participant code from the
// company's generator, and its numbered properties.
#include "parties/tests/fornecedores_teste.h"
#include "parties/ucons_fornecedor_propriedade.h"
#include "frames/uconsulta.h"
#include "services/funcoes_negocio.h"
#include "tests/support/scripted_dialogs.h"

#include <QPushButton>
#include <QTableView>

#include <thread>

using testsupport::ScriptedDialogs;
using namespace fornecedoresteste;

namespace {

// The values an import hands over. It sets neither a trade name nor a complement, and the first
// test counts on that gap when it expects both columns to be null.
DadosFornecedorAutomatico dadosImportados()
{
    DadosFornecedorAutomatico d;
    d.cnpjCpf = CnpjValido;
    d.ieRg = IeSc;
    d.nome = QStringLiteral("IMPORTADO DO XML");
    d.endereco = QStringLiteral("RUA DO PORTO");
    d.numeroEndereco = QStringLiteral("12");
    d.bairro = QStringLiteral("CENTRO");
    d.cep = CepBlumenau;
    d.fone = QStringLiteral("(047)32222-1111");
    d.email = QStringLiteral("nfe@importado.com.br");
    d.cidade = Blumenau;
    d.regime = 1;
    return d;
}

// What the screen shows of the row, "column=value" for the columns given.
QString valores(const Tfrmcad_fornecedor& t, const QStringList& colunas)
{
    // Reads the screen's own dataset, not the table, so values that are filled in but not yet
    // saved are seen too.
    return telasparties::valoresRegistro(*t.query1, colunas);
}

} // namespace

TEST_P(Fornecedores, AutomaticRegistrationOfANewSupplier)
{
    ScriptedDialogs d;
    // The callback has to be registered before the registration call: that call opens the screen
    // and returns only after it closes, so all checks and the saving happen in here, while the
    // call is still running.
    telasteste::aoAbrirModal([](QWidget* janela) {
        // A cast to a reference throws if some other window opened, so a wrong screen can't pass
        // unnoticed.
        auto& t = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(t.ModoCadastro, 1);
        EXPECT_EQ(t.focusWidget(), t.btnGravar);
        // PAIS was not handed over: 1058 comes with the city, as the unknown city in the next test
        // shows by losing both.
        EXPECT_EQ(valores(t, {"CNPJ_CPF", "NOME", "FANTASIA", "COMPLEMENTO", "CEP", "CIDADE", "PAIS", "FONE", "EMAIL",
                              "REGIME_TRIBUTACAO"}),
                  "CNPJ_CPF=11.222.333/0001-81 NOME=IMPORTADO DO XML FANTASIA=<null> COMPLEMENTO=<null> "
                  "CEP=89.010-000 CIDADE=9900101 PAIS=1058 FONE=(047)32222-1111 EMAIL=nfe@importado.com.br "
                  "REGIME_TRIBUTACAO=Simples Federal");
        EXPECT_EQ(t.edtcidade->descriptionText(), "BLUMENAU");
        EXPECT_EQ(t.edtpais->descriptionText(), "BRASIL");
        // The user completes it and saves it with the usual checks.
        t.query1->field("TIPO_FORNECEDOR").setInt(1);
        // Saving stores the row but leaves the screen open; the close that follows lets the
        // waiting call return with the new code.
        t.gravar(ui::Trigger::Button);
        t.close();
    });
    const int codigo = CadastrarFornecedorAutomatico(CadastroAutomatico::Novo, 0, dadosImportados());
    EXPECT_GT(codigo, 0);
    // linhas gives one string per row with the columns joined by "|", so a single supplier is a
    // list of one string.
    EXPECT_EQ(linhas("SELECT NOME, CIDADE, REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"IMPORTADO DO XML|9900101|Simples Federal"});
    // The hand-over is back to its start values.
    EXPECT_FALSE(CadastroAutomaticoNovo);
    // These variables outlive the call. A value left behind would reach the next opening of the
    // screen, even one that is not automatic.
    EXPECT_FALSE(CadastroAutomaticoAlteracao);
    EXPECT_EQ(CadastroAutomaticoNome, "");
    EXPECT_EQ(CadastroAutomaticoCidade, 0);
    EXPECT_EQ(CadastroAutomaticoRegime, 0);

    // Closed without saving: no code.
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    // The same values are handed over again, but 0 is the answer because nothing was stored; the
    // count below is still the one supplier saved before.
    EXPECT_EQ(CadastrarFornecedorAutomatico(CadastroAutomatico::Novo, 0, dadosImportados()), 0);
    EXPECT_EQ(contarFornecedores(), 1);
}

TEST_P(Fornecedores, AutomaticRegimesAndUnknownCity)
{
    ScriptedDialogs d;
    // Regimes 1 and 2 both end in the same text, and 0 means none was handed, which leaves the
    // column null on a new supplier.
    const struct {
        int regime;
        const char* esperado;
    } regimes[] = {{0, "<null>"}, {1, "Simples Federal"}, {2, "Simples Federal"}, {3, "Lucro Real ou Presumido"}};
    for (const auto& r : regimes) {
        DadosFornecedorAutomatico dados = dadosImportados();
        dados.regime = r.regime;
        QString visto;
        // visto can be captured by reference because the callback runs before the call below
        // returns. Comparing outside the callback lets a failure name the regime it belongs to.
        telasteste::aoAbrirModal([&visto](QWidget* janela) {
            visto = valores(dynamic_cast<Tfrmcad_fornecedor&>(*janela), {"REGIME_TRIBUTACAO"});
            janela->close();
        });
        CadastrarFornecedorAutomatico(CadastroAutomatico::Novo, 0, dados);
        EXPECT_EQ(visto, QStringLiteral("REGIME_TRIBUTACAO=") + QString::fromUtf8(r.esperado)) << r.regime;
    }
    // A city the table lacks clears city, state and country.
    DadosFornecedorAutomatico dados = dadosImportados();
    // No city has this code, so the lookup finds nothing to take a state or country from.
    dados.cidade = 1234;
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(valores(t, {"CIDADE", "PAIS"}), "CIDADE=<null> PAIS=<null>");
        // The state is checked through its combo box because it is not among the columns read
        // above.
        EXPECT_EQ(t.cbestado->currentText(), "");
        t.close();
    });
    CadastrarFornecedorAutomatico(CadastroAutomatico::Novo, 0, dados);
}

TEST_P(Fornecedores, AutomaticChangeKeepsWhatIsNotHanded)
{
    const int codigo = gravarFornecedor(31, "NOME ANTIGO", CnpjValido);
    // Gives the stored row a city, a regime and a complement, so that a hand-over without them has
    // something it could wrongly overwrite. Trade name, phone and e-mail already come from
    // gravarFornecedor.
    executar("UPDATE FORNECEDOR SET CIDADE = :C, REGIME_TRIBUTACAO = 'Simples Federal', COMPLEMENTO = 'SALA 2' "
             "WHERE EMPRESA = :E AND CADASTRO = :F",
             {{"C", Curitiba}, {"E", EmpresaAtual}, {"F", codigo}});
    ScriptedDialogs d;
    // Only name, address and regime are filled in. The other members keep their start values,
    // which a change takes as "not handed" and not as a wish to clear the column.
    DadosFornecedorAutomatico dados;
    dados.nome = QStringLiteral("NOME NOVO");
    dados.endereco = QStringLiteral("AV. NOVA");
    dados.regime = 3;
    telasteste::aoAbrirModal([codigo](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(t.edtCadastro->text().toInt(), codigo);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
        // The mode is 0 for a change and 1 for a new supplier, as the first test expects.
        EXPECT_EQ(t.ModoCadastro, 0);
        // The first two columns and the regime show the handed values; those between them still
        // show the stored row.
        EXPECT_EQ(valores(t, {"NOME", "ENDERECO", "CNPJ_CPF", "FANTASIA", "COMPLEMENTO", "CIDADE", "FONE", "EMAIL",
                              "REGIME_TRIBUTACAO"}),
                  "NOME=NOME NOVO ENDERECO=AV. NOVA CNPJ_CPF=11.222.333/0001-81 FANTASIA=FANTASIA COMPLEMENTO=SALA 2 "
                  "CIDADE=9900102 FONE=(047)11111-1111 EMAIL=x@y.com REGIME_TRIBUTACAO=Lucro Real ou Presumido");
        t.close();
    });
    // A change closed without saving also answers 0, although the supplier exists, and the edits
    // shown on the screen are dropped.
    EXPECT_EQ(CadastrarFornecedorAutomatico(CadastroAutomatico::Alteracao, codigo, dados), 0);

    // No regime handed (0): the stored one stays, saved as it was.
    dados.regime = 0;
    // Regime 3 from the run before never reached the table, so the stored text to be kept is still
    // "Simples Federal".
    telasteste::aoAbrirModal([&d](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(valores(t, {"CIDADE", "REGIME_TRIBUTACAO"}), "CIDADE=9900102 REGIME_TRIBUTACAO=Simples Federal");
        // Saved as it stands: no address number, no state registration asked for.
        t.query1->field("TIPO_FORNECEDOR").setInt(1);
        // Both answers are queued before saving, because gravar asks its two questions while it
        // runs and nobody else could reply.
        d.answer(ui::Button::No).answer(ui::Button::No);
        t.gravar(ui::Trigger::Button);
        t.close();
    });
    CadastrarFornecedorAutomatico(CadastroAutomatico::Alteracao, codigo, dados);
    EXPECT_EQ(linhas("SELECT NOME, REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"NOME NOVO|Simples Federal"});

    // A supplier that is gone: told, and a new empty row without the values.
    d.answerOk();
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        // ENDERECO shows a single blank and not null: that is how the new row starts, and it
        // proves that the handed "AV. NOVA" was not applied.
        EXPECT_EQ(valores(t, {"NOME", "ENDERECO"}), "NOME=<null> ENDERECO= ");
        t.close();
    });
    // There is no row to read a name from, so the message can only take it from the hand-over.
    dados.nome = QStringLiteral("FANTASMA");
    CadastrarFornecedorAutomatico(CadastroAutomatico::Alteracao, 999999, dados);
    EXPECT_EQ(d.lastText(), "O Sistema Não Conseguiu Localizar o Cadastro do Fornecedor FANTASMA");
    // The flag must be cleared on this path too, or the next opening would still count as an
    // automatic change.
    EXPECT_FALSE(CadastroAutomaticoAlteracao);
}

// ---- Participant code ----------------------------------------------------------------

TEST_P(Fornecedores, ParticipantCodeFromTheCompanysGenerator)
{
    // Each company has its own generator, with the company number as suffix: company 7 would use
    // PARTICIPANTE_SPED_FISCAL_7.
    const QString gerador = QStringLiteral("PARTICIPANTE_SPED_FISCAL_%1").arg(EmpresaAtual);
    // The generator must not exist yet; otherwise the count of 1 further down would not prove that
    // storing suppliers created it.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G", {{"G", gerador}}),
              QStringList{"0"});
    gravarFornecedor(1, "PRIMEIRO", CnpjValido);
    gravarFornecedor(2, "SEGUNDO", "111.444.777-35");
    // A supplier without a document, or with only blanks in it, draws a code as well, so these two
    // get 3 and 4.
    gravarFornecedor(3, "SEM NUMERO");
    gravarFornecedor(4, "EM BRANCO", "   ");
    // A code given in the insert is kept and draws nothing from the generator, which therefore
    // stays at 4 and not at 77.
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) "
             "VALUES (:E, 5, 'COM CODIGO', '11.222.333/0001-81', 77)",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(linhas("SELECT CADASTRO, PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|1", "2|2", "3|3", "4|4", "5|77"}));
    // The generator created for the company is the one the customers draw from.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G", {{"G", gerador}}),
              QStringList{"1"});
    // Four suppliers have drawn, so this call gets 5. It uses the number up although no supplier
    // is stored with it, which is why the screen below receives 6.
    EXPECT_EQ(ObterParticipanteSped(EmpresaAtual, "99.999.999/0001-91"), 5);
    // Ends the transaction the draw may have left open before the screen starts its own work;
    // without an active one there is nothing to commit.
    if (dm->trgeral->isActive())
        dm->trgeral->commit();

    // Through the screen: the code comes from the database.
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencher(t);
    // Set after preencher, so this document is the one saved whatever the helper filled in.
    t.query1->field("CNPJ_CPF").setString("529.982.247-25");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"6"});
    // A change writes back what it read.
    telasparties::digitarCodigo(t, QString::number(codigo));
    EXPECT_EQ(t.edtparticipante_sped_fiscal->text(), "6");
    t.query1->field("NOME").setString("NOME ALTERADO");
    t.gravar(ui::Trigger::Button);
    // Still 6: an update must not draw again, or each change would give the supplier a new
    // participant code.
    EXPECT_EQ(linhas("SELECT NOME, PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"NOME ALTERADO|6"});
}

// Two threads act as stations and go through the same new companies in the same order, so they
// meet where a company's generator does not exist yet. Neither may fail, and together they must
// draw every number exactly once.
TEST_P(Fornecedores, TwoStationsStoreTheFirstSuppliersOfCompaniesAtOnce)
{
    // Companies without a generator yet; both stations create and draw at once.
    std::vector<int> empresas;
    // Several companies give the two threads several chances to collide, since a generator is
    // created only once per company.
    for (int i = 0; i < 4; ++i)
        empresas.push_back(testsupport::novaEmpresa());
    constexpr int porEstacao = 6;
    // Each thread works on its own connection, as two separate stations would; both are opened
    // before the threads start.
    std::vector<db::Database> conexoes{open(), open()};
    // An exception leaving a std::thread would end the whole program, so it is kept as text. Each
    // thread writes only its own element, which needs no lock.
    std::vector<std::string> erros(2);
    auto estacao = [&](int indice) {
        try {
            for (int empresa : empresas)
                for (int i = 0; i < porEstacao; ++i) {
                    // With no-wait a lock conflict is an immediate error instead of a pause, so a
                    // clash over the generator shows up in erros. One transaction per row keeps
                    // the two stations interleaved.
                    db::Transaction tr(conexoes[indice], db::readCommittedNoWait());
                    tr.start();
                    db::Query q(tr, QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) "
                                                   "VALUES (:E, :C, 'CONCORRENTE', '111.444.777-35')"));
                    q.setInt(QStringLiteral("E"), empresa);
                    // Station 0 uses the codes 1 to 6 and station 1 uses 101 to 106. The supplier
                    // keys never clash, which leaves the participant code as the only thing
                    // contended for.
                    q.setInt(QStringLiteral("C"), indice * 100 + i + 1);
                    q.execute();
                    tr.commit();
                }
        } catch (const std::exception& e) {
            erros[indice] = e.what();
        }
    };
    std::thread a(estacao, 0);
    std::thread b(estacao, 1);
    // Both threads must have ended before erros and the table are read.
    a.join();
    b.join();
    EXPECT_EQ(erros[0], "");
    EXPECT_EQ(erros[1], "");
    for (int empresa : empresas) {
        QStringList esperado;
        // Two stations with six suppliers each give 1 to 12. A duplicate or a gap breaks the
        // comparison, and a draw whose insert failed would leave a gap, because generators are not
        // rolled back.
        for (int i = 1; i <= 2 * porEstacao; ++i)
            esperado << QString::number(i);
        EXPECT_EQ(linhas("SELECT PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E "
                         "ORDER BY PARTICIPANTE_SPED_FISCAL",
                         {{"E", empresa}}),
                  esperado)
            << empresa;
    }
}

// ---- Properties ----------------------------------------------------------------------

namespace {

// Adds a row through the grid's dataset and not by SQL, so that numbering, upper case and the city
// lookup take part. An empty city leaves that field untouched.
void adicionarPropriedade(Tfrmcad_fornecedor& t, const QString& descricao, const QString& cidade = QString())
{
    auto& dados = t.dbpropriedade->dados;
    dados.append();
    dados.field("DESCRICAO").setText(descricao);
    if (!cidade.isEmpty())
        dados.field("CIDADE").setText(cidade);
    dados.post();
}

} // namespace

TEST_P(Fornecedores, PropertiesAreNumberedPerSupplierAfterItIsStored)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    // The code proposed at opening is remembered to check later that saving kept it.
    const int codigo = t.edtCadastro->text().toInt();
    // Entering the grid of a new supplier stores it first, with its checks.
    d.answerOk();
    // Moving the focus into the grid is what triggers the save. The name is still empty, so the
    // save is refused and no supplier is stored.
    telasparties::focarCampo(t, t.dbpropriedade);
    EXPECT_EQ(d.lastText(), "Nome do Fornecedor não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(contarFornecedores(), 0);
    preencher(t);
    // Properties are keyed by the supplier's code, so the supplier has to be stored before the
    // grid can take rows. Afterwards the screen edits that same row instead of inserting another.
    EXPECT_TRUE(t.entrarGrade());
    EXPECT_EQ(t.edtCadastro->text().toInt(), codigo);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|FORNECEDOR TESTE ( %1 )").arg(codigo));
    // Stored and unchanged: entering again saves nothing.
    EXPECT_TRUE(t.entrarGrade());
    // The history gains an entry with each save, so a size of 1 proves that the second entry into
    // the grid wrote nothing.
    EXPECT_EQ(historico().size(), 1);

    adicionarPropriedade(t, QStringLiteral("fazenda são joão"), QString::number(Blumenau));
    // 123 is no known city: the property is kept, but its city is stored empty.
    adicionarPropriedade(t, QStringLiteral("sítio"), QStringLiteral("123"));
    adicionarPropriedade(t, QStringLiteral("chácara"));
    const auto propriedades = [this, codigo] {
        return linhas("SELECT P.SEQ, P.DESCRICAO, P.CIDADE FROM IT_FORNECEDOR_PROPRIEDADE P "
                      "WHERE P.EMPRESA = :E AND P.CADASTRO = :C ORDER BY P.SEQ",
                      {{"E", EmpresaAtual}, {"C", codigo}});
    };
    EXPECT_EQ(propriedades(), (QStringList{"1|FAZENDA SÃO JOÃO|9900101", "2|SÍTIO|", "3|CHÁCARA|"}));
    t.dbpropriedade->dados.first();
    // Name and state were never typed; they follow from the city code.
    EXPECT_EQ(t.dbpropriedade->dados.field("NOME_CIDADE").asString(), "BLUMENAU");
    EXPECT_EQ(t.dbpropriedade->dados.field("ESTADO").asString(), "SC");

    // Deleting the last one: the next is 3 again.
    t.dbpropriedade->dados.last();
    d.answer(ui::Button::Yes);
    t.dbpropriedade->excluirLinha();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente da propriedade?");
    t.dbpropriedade->cancelar();
    adicionarPropriedade(t, QStringLiteral("galpão"));
    // With 1 and 2 left the next number is 3, so the number of a deleted last property is used
    // again.
    EXPECT_EQ(propriedades(), (QStringList{"1|FAZENDA SÃO JOÃO|9900101", "2|SÍTIO|", "3|GALPÃO|"}));

    // Another station adds one right after this screen read the number: the next is drawn.
    auto& dados = t.dbpropriedade->dados;
    // The original function is kept so that the replacement can call it and it can be put back
    // afterwards.
    const auto proximo = dados.proximoNumero;
    bool antecipou = false;
    // Stands in for a faster station: it lets the real function read 4, then stores a row under 4
    // before the screen can. The screen's insert meets a taken key and has to ask again, which
    // gives 5.
    dados.proximoNumero = [&] {
        const int n = proximo();
        // Overtakes only once; doing so on each call would take every new number away from the
        // retry as well.
        if (!antecipou) {
            antecipou = true;
            executar("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO) "
                     "VALUES (:E, :C, :S, 'DA OUTRA ESTACAO')",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"S", n}});
        }
        return n;
    };
    adicionarPropriedade(t, QStringLiteral("armazém"));
    // The replacement refers to local variables that are destroyed before the screen is, so it
    // must not stay installed.
    dados.proximoNumero = proximo;
    EXPECT_EQ(propriedades().mid(3), (QStringList{"4|DA OUTRA ESTACAO|", "5|ARMAZÉM|"}));

    // Read again with the supplier; "&Limpar" empties the list.
    t.limpar();
    EXPECT_EQ(t.dbpropriedade->dados.recordCount(), 0);
    telasparties::digitarCodigo(t, QString::number(codigo));
    // Clearing emptied only the list on the screen. The five stored rows return: three from
    // before, the other station's and "armazém".
    EXPECT_EQ(t.dbpropriedade->dados.recordCount(), 5);
}

TEST_P(Fornecedores, ARenumberedNewSupplierKeepsItsProperties)
{
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    // The proposed code is only shown, not reserved, so another station can still take it before
    // this supplier is saved.
    const int proposto = t.edtCadastro->text().toInt();
    preencher(t);
    gravarFornecedor(proposto, "TOMOU O CODIGO"); // another station, meanwhile
    d.answerOk();
    // Being renumbered is not a failure: the user is told, and the grid may be entered. With 10
    // proposed and taken, the supplier is stored as 11.
    EXPECT_TRUE(t.entrarGrade());
    EXPECT_EQ(d.lastText(), QStringLiteral("O código %1 já estava em uso. O registro foi gravado com o código %2.")
                                .arg(proposto)
                                .arg(proposto + 1));
    EXPECT_EQ(t.edtCadastro->text().toInt(), proposto + 1);
    adicionarPropriedade(t, QStringLiteral("lavoura"));
    // Asks for the whole company without naming a supplier, so a property stored under the old
    // code would show up here too.
    EXPECT_EQ(linhas("SELECT CADASTRO, SEQ FROM IT_FORNECEDOR_PROPRIEDADE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{QStringLiteral("%1|1").arg(proposto + 1)});
}

TEST_P(Fornecedores, PropertyLookupOfOneSupplier)
{
    const int codigo = gravarFornecedor(8, "DONO DAS PROPRIEDADES");
    // A second supplier with a property of its own shows whether the lists below stay within the
    // chosen supplier.
    const int outro = gravarFornecedor(9, "OUTRO");
    const QString propriedade = QStringLiteral("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO, "
                                               "CIDADE) VALUES (:E, :C, :S, :D, :CI)");
    executar(propriedade, {{"E", EmpresaAtual}, {"C", codigo}, {"S", 1}, {"D", "FAZENDA BOA VISTA"}, {"CI", Blumenau}});
    // An invalid QVariant stores a null city. The full list below must still contain this
    // property, so the city lookup may not drop rows without one.
    executar(propriedade, {{"E", EmpresaAtual}, {"C", codigo}, {"S", 2}, {"D", "SITIO D'AGUA"}, {"CI", QVariant()}});
    executar(propriedade, {{"E", EmpresaAtual}, {"C", codigo}, {"S", 3}, {"D", "CHACARA VISTA ALEGRE"}, {"CI", Curitiba}});
    executar(propriedade, {{"E", EmpresaAtual}, {"C", outro}, {"S", 1}, {"D", "ALHEIA"}, {"CI", QVariant()}});
    ScriptedDialogs d;

    // "*" and letters: the descriptions containing them, in their order.
    CodigoSelecionado = codigo;
    // CodigoSelecionado works in both directions: it brings in the supplier's code and takes out
    // the number of the chosen property. It is therefore set again before each of the three
    // openings.
    TextoPesquisa = QStringLiteral("*VISTA");
    ModoPesquisa = QStringLiteral("n");
    {
        Tfrmcons_fornecedor_propriedade c;
        c.show();
        EXPECT_EQ(c.windowTitle(), "Consulta de Propriedades do Fornecedor");
        // An ASSERT, because the rows are read right after. CHACARA comes before FAZENDA although
        // its number is higher: the order is that of the description.
        ASSERT_EQ(c.janela().rowCount(), 2);
        EXPECT_EQ(c.janela().value(0, c.janela().columnIndex("DESCRICAO")).toString(), "CHACARA VISTA ALEGRE");
        EXPECT_EQ(c.janela().value(0, c.janela().columnIndex("NOME_CIDADE")).toString(), "CURITIBA");
        EXPECT_EQ(c.janela().value(1, c.janela().columnIndex("ESTADO")).toString(), "SC");
        // A typed search with an apostrophe is a value like any other.
        d.onDialog([](QDialog& dlg) {
            auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
            EXPECT_EQ(RotuloPesquisa, "Descrição");
            prompt.show();
            // The apostrophe would end the literal if the text were pasted into the SQL statement.
            prompt.edtprocura->setText("SITIO D'");
            QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
            return prompt.result();
        });
        // The letter key opens the search prompt, which the handler registered above fills in and
        // confirms.
        QTest::keyClick(c.grade, Qt::Key_S);
        ASSERT_GE(c.janela().rowCount(), 1);
        EXPECT_EQ(c.janela().value(0, c.janela().columnIndex("DESCRICAO")).toString(), "SITIO D'AGUA");
        c.escolher();
        // This is the property's number within its supplier, no longer the supplier's code.
        EXPECT_EQ(CodigoSelecionado, 2);
    }
    // Leaving without a choice answers no property; an empty list too.
    CodigoSelecionado = codigo;
    TextoPesquisa.clear();
    {
        Tfrmcons_fornecedor_propriedade c;
        c.show();
        // An empty search text lists all three properties of the supplier, and "ALHEIA" of the
        // other one is not among them.
        EXPECT_EQ(c.janela().rowCount(), 3);
        QTest::keyClick(c.grade, Qt::Key_Escape);
        // The supplier's code must not remain here, or the caller would take it for a property
        // number.
        EXPECT_EQ(CodigoSelecionado, 0);
    }
    CodigoSelecionado = 12345;
    {
        Tfrmcons_fornecedor_propriedade c;
        c.show();
        EXPECT_EQ(c.janela().rowCount(), 0);
        c.btnVoltar->click();
        EXPECT_EQ(CodigoSelecionado, 0);
    }
}

TEST_P(Fornecedores, PropertiesTypedInTheGrid)
{
    const int codigo = gravarFornecedor(6, "COM GRADE");
    ScriptedDialogs d;
    Tfrmcad_fornecedor t;
    t.show();
    telasparties::digitarCodigo(t, QString::number(codigo));
    // The grid's page has to be in front first, because a widget on a hidden page can't receive
    // the focus.
    t.pc->setCurrentIndex(3);
    telasparties::focarCampo(t, t.dbpropriedade);
    GradeDetalhe* g = t.dbpropriedade;
    // Types into the current cell and confirms it, which also moves the grid on. A failed ASSERT
    // in here leaves only the lambda, not the test.
    const auto digitarCelula = [&](const char* texto) {
        g->edit(g->currentIndex());
        QWidget* celula = g->indexWidget(g->currentIndex());
        ASSERT_NE(celula, nullptr);
        // A code cell's editor is a line with the lookup's ellipsis.
        auto* editor = qobject_cast<QLineEdit*>(celula) ? qobject_cast<QLineEdit*>(celula) : celula->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClicks(editor, texto);
        // Return goes to whichever widget has the focus by then, as a real key press would.
        QTest::keyClick(t.focusWidget(), Qt::Key_Return);
    };
    // Gives the field name of the current column, so the checks don't depend on column positions.
    const auto coluna = [g] { return g->modelo->column(g->currentIndex().column()).field; };
    digitarCelula("fazenda boa vista");
    EXPECT_EQ(coluna(), "CIDADE");
    digitarCelula(QString::number(Blumenau).toLatin1().constData());
    // The city's name and state are passed over: a new row.
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(coluna(), "DESCRICAO");
    // Moving on to the new row has already stored the first one, with its number and in upper
    // case.
    EXPECT_EQ(linhas("SELECT SEQ, DESCRICAO, CIDADE FROM IT_FORNECEDOR_PROPRIEDADE WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"1|FAZENDA BOA VISTA|9900101"});
    // Enter on the city of a row without description leaves for "Inativo".
    QTest::keyClick(t.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(coluna(), "CIDADE");
    QTest::keyClick(t.focusWidget(), Qt::Key_Return);
    // The empty row is not stored and does not trap the user: the second Enter leaves the grid for
    // the next control.
    EXPECT_EQ(t.focusWidget(), t.cbinativo);
}
