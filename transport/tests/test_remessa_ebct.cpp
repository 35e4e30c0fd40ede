// Post-office shipments and their payable titles on a real database: the
// titles the payment condition writes under the shipment's key, a supplier
// or total change carried to unpaid titles and refused on paid ones, and a
// deletion that reverses every posting or changes nothing.
#include "transport/remessa_ebct.h"

#include "treasury/baixa_pagar.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include <thread>

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

const QDate Hoje(2024, 6, 10);
constexpr int ContaCaixa = 1;
constexpr int ContaBanco = 2;
constexpr int FormaDinheiro = 1;
constexpr int FormaChequeEmitido = 2;
constexpr int Correio = 40;
constexpr int OutroCorreio = 41;

const std::string NaoDefinidoTexto = "Registro a excluir não definido. Pressione F4 para consultar";

const QStringList Tabelas = {"PAGAR", "IT_PAGAR", "IT_CONTA", "CONTA", "CHEQUE_EMITIDO", "EBCT", "IT_EBCT"};

} // namespace

class RemessaEbctTitulos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(9, 30)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        for (const auto& [codigo, descricao] : {std::pair{ContaCaixa, "CAIXA"}, std::pair{ContaBanco, "BANCO"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}});
        for (const int forma : {FormaDinheiro, FormaChequeEmitido})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', "
                     "'Financeiro')",
                     {{"E", EmpresaAtual}, {"C", forma}});
        for (const auto& [codigo, nome] : {std::pair{Correio, "CORREIOS"}, std::pair{OutroCorreio, "AGENCIA"}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromUtf8(nome)}});
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, FormaChequeEmitido);
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, ContaCaixa, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        LancarContaCorrente(tr, ContaBanco, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    RemessaEbct remessa(double total, int fornecedor = Correio)
    {
        RemessaEbct r;
        r.emissao = QDate(2024, 6, 5);
        r.tipo = "Representante";
        r.cliente = 3;
        r.nomeCliente = "JOSE REPRESENTANTE";
        r.numeroEbct = "SS123456789BR";
        r.tipoSedex = "Sedex Pago";
        r.total = total;
        r.fornecedor = fornecedor;
        r.planoContas = "30.10.20.00.001";
        return r;
    }
    ResultadoEbct gravar(const RemessaEbct& r, std::optional<RemessaEbct> armazenada = {})
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        PedidoEbct p;
        p.remessa = r;
        p.novo = !armazenada;
        p.armazenada = armazenada;
        const auto res = GravarRemessaEbct(tr, p);
        tr.commit();
        return res;
    }
    ResultadoCondicaoPagar condicao(const DocumentoTitulosPagar& doc, const PedidoCondicaoPagar& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto r = GravarCondicaoPagamentoPagar(tr, doc, p);
        tr.commit();
        return r;
    }
    PedidoCondicaoPagar dinheiro(double valor)
    {
        PedidoCondicaoPagar p;
        p.contaDinheiro = ContaCaixa;
        p.valorDinheiro = valor;
        p.dataPagamento = QDate(2024, 6, 5);
        return p;
    }
    PedidoCondicaoPagar parcelas(int quantidade, double valor)
    {
        PedidoCondicaoPagar p;
        p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), quantidade, valor, QDate(2024, 6, 5), false);
        return p;
    }
    PedidoCondicaoPagar cheques(int quantidade, double valor)
    {
        PedidoCondicaoPagar p;
        p.chequesEmitidos = GerarChequesEmitidosPagar(ContaBanco, "BANCO", proximaFolha_, QDate(2024, 6, 20),
                                                      quantidade, valor, "ebct");
        proximaFolha_ += quantidade;
        p.dataBaixaEmpresa = QDate(2024, 6, 5);
        return p;
    }
    QStringList titulos(int numero)
    {
        QStringList r;
        db::Transaction tr(outraEstacao());
        db::Query q(tr, "SELECT FORNECEDOR, SEQ, VALOR, SALDO, REFERENCIA, OBSERVACAO, VENCIMENTO FROM PAGAR WHERE "
                        "EMPRESA = :E AND DOCUMENTO = 'DS' AND SERIE = 'EBCT' AND NUMERO = :N ORDER BY SEQ");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(q.field(0).asInt())
                     .arg(q.field(1).asInt())
                     .arg(q.field(2).asDouble(), 0, 'f', 2)
                     .arg(q.field(3).asDouble(), 0, 'f', 2)
                     .arg(q.field(4).asString(), q.field(5).asString(), q.field(6).asDate().toString("dd/MM"));
        return r;
    }
    int proximaFolha_ = 700;
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    void cadeias()
    {
        for (int c : {ContaCaixa, ContaBanco})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    }
};

TEST(RegrasEbct, ReferenciaEDivisaoDoTotal)
{
    EXPECT_EQ(ReferenciaTitulosEbct(12, "SS1BR"), "DS(EBCT) 12 Doc.: SS1BR");
    EXPECT_EQ(ReferenciaTitulosEbct(12345678, QString(40, 'X')).size(), 50);
    const struct {
        double total;
        int n;
        QList<double> partes;
    } casos[] = {{100, 1, {100}}, {100, 3, {33.33, 33.33, 33.34}}, {0.05, 2, {0.02, 0.03}}, {10.005, 2, {5.0, 5.01}},
                 {50, 0, {}}};
    for (const auto& c : casos)
        EXPECT_EQ(DividirTotalTitulosEbct(c.total, c.n), c.partes) << c.total << " / " << c.n;
    for (const auto& [tipo, filtro] : {std::pair{"Cliente", "Cliente"}, std::pair{"Fornecedor", "Fornecedor"},
                                       std::pair{"Transportadora", "Transportadora"},
                                       std::pair{"Representante", "Representante Venda"}})
        EXPECT_EQ(FiltroEtiquetaEbct(tipo), filtro);
}

TEST_P(RemessaEbctTitulos, TitulosDoEbctSaoOsDaChaveDoPagar)
{
    const auto r = gravar(remessa(90));
    EXPECT_EQ(r.numero, 1);
    EXPECT_EQ(gravar(remessa(10)).numero, 2);
    const auto feito = condicao(r.documento, parcelas(3, 30));
    EXPECT_EQ(feito.titulos, 3);
    EXPECT_EQ(titulos(1).join('\n').toStdString(), (QStringList{"40|1|30.00|30.00|DS(EBCT) 1 Doc.: SS123456789BR|Sedex Pago|05/07",
                                       "40|2|30.00|30.00|DS(EBCT) 1 Doc.: SS123456789BR|Sedex Pago|05/08",
                                       "40|3|30.00|30.00|DS(EBCT) 1 Doc.: SS123456789BR|Sedex Pago|05/09"})
                                          .join('\n')
                                          .toStdString());
    // The payables see them under the supplier's own key.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(TitulosDocumentoPagar(tr, r.documento).size(), 3);
        EXPECT_EQ(ListarTitulosFornecedorPagar(tr, Correio, SituacaoListaPagar::Pendentes, "").size(), 3);
        tr.commit();
    }

    // Unpaid: a new supplier and a new total reach the titles, count and due dates kept.
    RemessaEbct antes = remessa(90);
    antes.numero = 1;
    RemessaEbct depois = antes;
    depois.fornecedor = OutroCorreio;
    depois.total = 100;
    depois.numeroEbct = "XX9BR";
    depois.tipoSedex = "Encomenda Normal";
    gravar(depois, antes);
    EXPECT_EQ(titulos(1).join('\n').toStdString(), (QStringList{"41|1|33.33|33.33|DS(EBCT) 1 Doc.: XX9BR|Encomenda Normal|05/07",
                                       "41|2|33.33|33.33|DS(EBCT) 1 Doc.: XX9BR|Encomenda Normal|05/08",
                                       "41|3|33.34|33.34|DS(EBCT) 1 Doc.: XX9BR|Encomenda Normal|05/09"})
                                          .join('\n')
                                          .toStdString());
    EXPECT_EQ(ler("SELECT FORNECEDOR || '|' || CAST(TOTAL AS NUMERIC(15, 2)) FROM EBCT WHERE EMPRESA = :E AND NUMERO "
                  "= 1",
                  {{"E", EmpresaAtual}}),
              "41|100.00");
}

TEST_P(RemessaEbctTitulos, PagoRecusaFornecedorEValorSemMexerEmNada)
{
    auto r = gravar(remessa(50));
    condicao(r.documento, dinheiro(50));
    RemessaEbct antes = remessa(50);
    antes.numero = r.numero;
    const QStringList retrato = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    const struct {
        int fornecedor;
        double total;
        const char* mensagem;
    } casos[] = {{OutroCorreio, 50, "Impossível alterar o Fornecedor do EBCT."},
                 {Correio, 60, "Impossível alterar o Valor do EBCT."}};
    for (const auto& c : casos) {
        RemessaEbct depois = antes;
        depois.fornecedor = c.fornecedor;
        depois.total = c.total;
        try {
            gravar(depois, antes);
            ADD_FAILURE() << "accepted " << c.mensagem;
        } catch (const ErroPagar& e) {
            EXPECT_TRUE(e.mensagem().endsWith(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
        }
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), retrato);
    }
    // Other fields still reach the paid title.
    RemessaEbct texto = antes;
    texto.numeroEbct = "ZZ1BR";
    gravar(texto, antes);
    EXPECT_EQ(ler("SELECT REFERENCIA FROM PAGAR WHERE EMPRESA = :E AND SERIE = 'EBCT'", {{"E", EmpresaAtual}}),
              "DS(EBCT) 1 Doc.: ZZ1BR");
}

TEST_P(RemessaEbctTitulos, ValorMudadoEnquantoOutraEstacaoPagaRecusado)
{
    const auto r = gravar(remessa(60));
    condicao(r.documento, parcelas(2, 30));
    RemessaEbct antes = remessa(60);
    antes.numero = r.numero;
    RemessaEbct depois = antes;
    depois.total = 80;
    // Another station pays the first title after this one loaded the
    // shipment and commits a moment after this one began saving a new total.
    db::Database outra = open();
    {
        db::Transaction b(outra, db::readCommittedNoWait());
        ItemPagar i;
        i.data = Hoje;
        i.valor = 30;
        i.conta = ContaCaixa;
        i.formaPagamento = FormaDinheiro;
        AdicionarItemPagar(b, {"DS", Correio, r.numero, "EBCT", 1}, i, {"Pagamento", "x"});
        testsupport::ConfirmacaoAtrasada confirmacao(b);
        try {
            gravar(depois, antes);
            ADD_FAILURE() << "the total of a shipment paid meanwhile was changed";
        } catch (const ErroPagar& e) {
            EXPECT_TRUE(e.mensagem().endsWith(QStringLiteral("Impossível alterar o Valor do EBCT.")))
                << e.mensagem().toStdString();
        }
        confirmacao.esperar();
    }
    outra.detach();
    EXPECT_EQ(titulos(r.numero).size(), 2);
    EXPECT_EQ(ler("SELECT TOTAL FROM EBCT WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", r.numero}})
                  .toDouble(),
              60);
}

TEST_P(RemessaEbctTitulos, ExclusaoDevolveOsLancamentos)
{
    const double caixa = saldo(ContaCaixa), banco_ = saldo(ContaBanco);
    // Cash, a cleared cheque, an uncleared cheque: each shipment deleted alone.
    const auto emDinheiro = gravar(remessa(25));
    condicao(emDinheiro.documento, dinheiro(25));
    const auto compensado = gravar(remessa(40));
    const auto c1 = condicao(compensado.documento, cheques(1, 40));
    const auto pendente = gravar(remessa(15));
    condicao(pendente.documento, cheques(1, 15));
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        BaixarChequesEmitidos(tr, c1.chequesEmitidos, QDate(2024, 6, 21));
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), caixa - 25);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), banco_ - 40);
    for (const auto* r : {&emDinheiro, &compensado, &pendente}) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto s = SituacaoExclusaoEbct(tr, r->numero);
        EXPECT_TRUE(s.recusa.isEmpty()) << s.recusa.toStdString();
        EXPECT_EQ(s.itens, 1);
        const auto logs = ExcluirRemessaEbct(tr, r->numero);
        tr.commit();
        ASSERT_GE(logs.size(), 2);
        EXPECT_EQ(logs.first().referencia,
                  QStringLiteral("Doc..: DS Fornecedor..: 40 Numero..: %1 Serie..: EBCT").arg(r->numero));
        EXPECT_EQ(logs.first().observacao, "Exclusão dos Títulos");
        EXPECT_EQ(logs.last().referencia, "EBCT( SS123456789BR )");
        EXPECT_EQ(logs.last().observacao, "CORREIOS ( 40 )");
    }
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), caixa);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), banco_);
    for (const char* t : {"PAGAR", "IT_PAGAR", "CHEQUE_EMITIDO", "EBCT"})
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 AND CREDITO = 25",
                  {{"E", EmpresaAtual}}),
              "Estorno DS(EBCT) 1 Doc.: SS123456789BR Parc. 1");
    // The uncleared cheque never posted, so nothing was reversed for it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2"), 3);
    cadeias();
}

TEST_P(RemessaEbctTitulos, ExclusaoRecusadaPorCheques)
{
    const auto dois = gravar(remessa(80));
    condicao(dois.documento, cheques(2, 40));
    EXPECT_TRUE(dois.numero > 0);
    // One cheque over this shipment's title and another document's.
    const auto compartilhado = gravar(remessa(30));
    const auto feito = condicao(compartilhado.documento, cheques(1, 30));
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'NF', 40, "
             "9, '1', 1, 10, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR, CHEQUE_EMITIDO) "
             "VALUES (:E, 'NF', 40, 9, '1', 1, 1, 10, :C)",
             {{"E", EmpresaAtual}, {"C", feito.chequesEmitidos.first()}});
    const QStringList retrato = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    const struct {
        int numero;
        QString recusa;
    } casos[] = {{dois.numero, "Este EBCT foi Pago com 2 Cheques Emitidos. Impossível Excluir o Registro"},
                 {compartilhado.numero,
                  "Este EBCT possuí um Cheque que foi Pago em Diversos Títulos. Impossível Excluir o Registro"}};
    for (const auto& c : casos) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(SituacaoExclusaoEbct(tr, c.numero).recusa, c.recusa);
        try {
            ExcluirRemessaEbct(tr, c.numero);
            ADD_FAILURE() << "deleted " << c.numero;
        } catch (const ErroPagar& e) {
            EXPECT_EQ(e.mensagem(), c.recusa);
        }
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), retrato);
}

TEST_P(RemessaEbctTitulos, FalhaNoMeioNaoMudaNada)
{
    // In the middle of a deletion: after the cash payment's reversal was posted.
    const auto r = gravar(remessa(60));
    condicao(r.documento, dinheiro(60));
    const QStringList pago = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    {
        testedinheiro::FalhaNaEscrita falha(banco, "EBCT", EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(ExcluirRemessaEbct(tr, r.numero));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), pago);
    cadeias();

    // In the middle of a supplier move: the titles stay with the old supplier.
    const auto s = gravar(remessa(90));
    condicao(s.documento, parcelas(2, 45));
    RemessaEbct antes = remessa(90);
    antes.numero = s.numero;
    RemessaEbct depois = antes;
    depois.fornecedor = OutroCorreio;
    depois.total = 95;
    const QStringList retrato = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    for (const auto& [tabela, enesima] : {std::pair{"EBCT", 1}, std::pair{"PAGAR", 5}}) {
        testedinheiro::FalhaNaEscrita falha(banco, tabela, EmpresaAtual, enesima);
        EXPECT_ANY_THROW(gravar(depois, antes)) << tabela;
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), retrato) << tabela;
    }
}

KELMARIS_ON_BOTH_ENGINES(RemessaEbctTitulos);

class RemessaEbctServidor : public RemessaEbctTitulos {};

TEST_P(RemessaEbctServidor, DuasEstacoesNumeramENaoExcluemDuasVezes)
{
    // Two new shipments at once: the second station takes the next number,
    // whether it waits for the first or not.
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        PedidoEbct p;
        p.remessa = remessa(10);
        EXPECT_EQ(GravarRemessaEbct(a, p).numero, 1);
        int numeroB = 0;
        std::string erroB;
        std::thread b([&] {
            try {
                const db::Database conexao = testsupport::openServer();
                db::Transaction tr(conexao, db::readCommittedNoWait());
                numeroB = GravarRemessaEbct(tr, p).numero;
                tr.commit();
            } catch (const std::exception& e) {
                erroB = e.what();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        a.commit();
        b.join();
        EXPECT_EQ(erroB, "");
        EXPECT_EQ(numeroB, 2);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EBCT WHERE EMPRESA = :E"), 2);

    // A deletion racing a deletion of the same paid shipment reverses once.
    const double caixa = saldo(ContaCaixa);
    RemessaEbct um = remessa(10);
    um.numero = 1;
    condicao(DocumentoTitulosEbct(um, false), dinheiro(10));
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        ExcluirRemessaEbct(a, 1);
        const std::string erro =
            testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) { ExcluirRemessaEbct(b, 1); });
        EXPECT_EQ(erro, NaoDefinidoTexto);
    }
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), caixa);
    cadeias();
}

INSTANTIATE_TEST_SUITE_P(Servidor, RemessaEbctServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
