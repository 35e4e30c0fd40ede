// Expenses and their payable titles on a real database: the payment
// condition's save in one transaction with its postings, the title writer's
// guards, the deletion that gives every account its balance back, and two
// stations reaching one cheque or one title.
#include "payables/condicao_pagamento_pagar.h"
#include "payables/despesa.h"

#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

const QDate Hoje(2024, 6, 10);
constexpr int ContaCaixa = 1;
constexpr int ContaBanco = 2;
constexpr int ContaCheques = 3; // where customers' cheques arrived
constexpr int FormaDinheiro = 1;
constexpr int FormaChequeEmitido = 2;
constexpr int FormaChequeRecebido = 3;
constexpr int Fornecedor = 40;
constexpr int OutroFornecedor = 41;

const QStringList Tabelas = {"PAGAR", "IT_PAGAR", "IT_PAGAR_CHEQUE_RECEBIDO", "IT_CONTA", "CONTA",
                             "CHEQUE_EMITIDO", "CHEQUE_RECEBIDO", "DESPESA", "IT_DESPESA_CENTRO_CUSTO"};

} // namespace

class DespesaTitulos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 15)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        for (const auto& [codigo, descricao] :
             {std::pair{ContaCaixa, "CAIXA"}, std::pair{ContaBanco, "BANCO"}, std::pair{ContaCheques, "CHEQUES"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}});
        // The company cheques' form says "Financeiro": they must still post only when they clear.
        for (const auto& [codigo, tipo] : {std::pair{FormaDinheiro, "Financeiro"}, std::pair{FormaChequeEmitido, "Financeiro"},
                                           std::pair{FormaChequeRecebido, "Contábil"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', :T)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"T", QString::fromUtf8(tipo)}});
        for (const auto& [codigo, nome] : {std::pair{Fornecedor, "FORNECEDOR UM"}, std::pair{OutroFornecedor, "OUTRO"}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromUtf8(nome)}});
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, FormaChequeEmitido);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO, FormaChequeRecebido);
        // A customer's cheque that arrived on the cheque account.
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, "
                 "STATUS, CONTA_CORRENTE, TITULAR) VALUES (:E, 7, 1, '10', '20', 555, 300, 'Pendente', :C, 'FULANO')",
                 {{"E", EmpresaAtual}, {"C", ContaCheques}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, ContaCheques, "Chegada", "", "receita", "", "01/06/2024", 300, 0);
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

    Despesa despesa(double valor, int numero = 0)
    {
        Despesa d;
        d.numero = numero;
        d.fornecedor = Fornecedor;
        d.emissao = QDate(2024, 6, 5);
        d.valor = valor;
        d.descricao = "ENERGIA";
        d.planoContas = "30.10.20.00.001";
        d.dataLancamento = Hoje;
        return d;
    }
    ResultadoDespesa gravar(const Despesa& d, std::optional<Despesa> armazenada = {})
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        PedidoDespesa p;
        p.despesa = d;
        p.novo = !armazenada;
        p.numeroAutomatico = true;
        p.armazenada = armazenada;
        const auto r = GravarDespesa(tr, p, ParametrosDespesaEmpresa());
        tr.commit();
        return r;
    }
    ResultadoCondicaoPagar condicao(const DocumentoTitulosPagar& doc, const PedidoCondicaoPagar& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto r = GravarCondicaoPagamentoPagar(tr, doc, p);
        tr.commit();
        return r;
    }
    // Cash 100, two company cheques of 50, the customer's cheque (300) and 2 instalments of 250.
    PedidoCondicaoPagar quatroMeios(bool repassado = true)
    {
        PedidoCondicaoPagar p;
        p.contaDinheiro = ContaCaixa;
        p.valorDinheiro = 100;
        p.dataPagamento = QDate(2024, 6, 5);
        p.chequesEmitidos = GerarChequesEmitidosPagar(ContaBanco, "BANCO", 900, QDate(2024, 6, 20), 2, 50, "desp");
        p.dataBaixaEmpresa = QDate(2024, 6, 5);
        if (repassado)
            p.chequesRecebidos = {ChequeRecebidoPagar{7, 1, "", "10", "20", 555, 300, "FULANO"}};
        p.dataBaixa = QDate(2024, 6, 6);
        p.parcelas = GerarParcelasPagar(QDate(2024, 7, 31), 2, 250, QDate(2024, 6, 5), false);
        return p;
    }
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    // `valor` paid in cash from the till on title `chave`, in `tr`.
    static void pagarEmDinheiro(db::Transaction& tr, const ChaveTituloPagar& chave, double valor)
    {
        ItemPagar i;
        i.data = Hoje;
        i.valor = valor;
        i.conta = ContaCaixa;
        i.formaPagamento = FormaDinheiro;
        AdicionarItemPagar(tr, chave, i, {"Pagamento", "x"});
    }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    void cadeias()
    {
        for (int c : {ContaCaixa, ContaBanco, ContaCheques})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    }
};

TEST_P(DespesaTitulos, QuatroMeiosDePagamentoELancamentos)
{
    const auto r = gravar(despesa(1000));
    const auto feito = condicao(r.documento, quatroMeios());
    EXPECT_EQ(feito.titulos, 6);
    ASSERT_EQ(feito.chequesEmitidos.size(), 2);
    // Titles numbered cash, cheques, passed-on, instalments.
    const struct {
        int seq;
        double saldo;
        const char* conta;
    } titulos[] = {{1, 0, "1"}, {2, 0, "2"}, {3, 0, "2"}, {4, 0, "3"}, {5, 250, "<null>"}, {6, 250, "<null>"}};
    for (const auto& t : titulos) {
        const QVariantMap chave{{"E", EmpresaAtual}, {"S", t.seq}};
        EXPECT_DOUBLE_EQ(ler("SELECT SALDO FROM PAGAR WHERE EMPRESA = :E AND SEQ = :S", chave).toDouble(), t.saldo);
        EXPECT_EQ(ler("SELECT CONTA FROM PAGAR WHERE EMPRESA = :E AND SEQ = :S", chave), t.conta) << t.seq;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND ITEM = 1"), 4);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'DS' AND REFERENCIA = "
                     "'DS 1 - ENERGIA' AND SITUACAO_TITULO = 1"),
              6);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND STATUS = 'Pendente' AND "
                     "DATA_BAIXA IS NULL AND NUMERO_CHEQUE IN (900, 901) AND FORNECEDOR = 40"),
              2);
    EXPECT_EQ(ler("SELECT STATUS || '|' || FORNECEDOR || '|' || DESTINATARIO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E "
                  "AND NUMERO = 7",
                  {{"E", EmpresaAtual}}),
              "Repassado|40|O MESMO");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR_CHEQUE_RECEBIDO WHERE EMPRESA = :E AND CHEQUE_RECEBIDO = 7 AND "
                     "VALOR = 300"),
              1);
    // Postings: the cash and the passed-on cheque only.
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), 900);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), 1000);
    EXPECT_DOUBLE_EQ(saldo(ContaCheques), 0);
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 AND DEBITO > 0",
                  {{"E", EmpresaAtual}}),
              "Pagamento DS 1 - ENERGIA Parc. 1");
    // The company cheques post once, when they clear.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        BaixarChequesEmitidos(tr, feito.chequesEmitidos, QDate(2024, 6, 21));
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), 900);
    cadeias();

    // The passed-on cheque holds the expense's titles: the deletion refuses.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(SituacaoExclusaoDespesa(tr, r.numero, ParametrosDespesaEmpresa()).recusa,
                  QStringLiteral("Essa Despesa foi Paga com 2 Cheques Emitidos. Impossível Excluir o Registro"));
        tr.rollback();
    }

    // Saving again with the titles present: the dialog only shows due dates; a
    // saved title refuses a change once paid.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(TitulosDocumentoPagar(tr, r.documento).size(), 6);
        LinhaVencimentoPagar pago{1, QDate(2024, 6, 5), QDate(2024, 6, 5), 120};
        EXPECT_THROW(GravarVencimentoPagar(tr, r.documento, pago), ErroCondicaoPagar);
        const auto t = GravarVencimentoPagar(tr, r.documento, {5, QDate(2024, 6, 5), QDate(2024, 8, 15), 260});
        EXPECT_DOUBLE_EQ(t.saldo, 260);
        EXPECT_EQ(t.dias, 71);
        const auto novo = GravarVencimentoPagar(tr, r.documento, {0, QDate(2024, 6, 5), QDate(2024, 9, 15), 10});
        EXPECT_EQ(novo.chave.seq, 7);
        tr.commit();
    }
}

TEST_P(DespesaTitulos, ExcluirDespesaDevolveCadaSaldo)
{
    const double caixa = saldo(ContaCaixa), banco_ = saldo(ContaBanco), cheques = saldo(ContaCheques);
    const auto r = gravar(despesa(850));
    PedidoCondicaoPagar p = quatroMeios(false);
    p.chequesEmitidos = GerarChequesEmitidosPagar(ContaBanco, "BANCO", 910, QDate(2024, 6, 20), 1, 100, "desp");
    const auto feito = condicao(r.documento, p);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        BaixarChequesEmitidos(tr, feito.chequesEmitidos, QDate(2024, 6, 21));
        GravarParteDespesa(tr, r.numero, {0, 1, "30.10.20.00.001", 100, 850});
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), caixa - 100);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), banco_ - 100);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto s = SituacaoExclusaoDespesa(tr, r.numero, ParametrosDespesaEmpresa());
        EXPECT_TRUE(s.recusa.isEmpty()) << s.recusa.toStdString();
        EXPECT_EQ(s.itens, 2);
        const auto logs = ExcluirDespesa(tr, r.numero, ParametrosDespesaEmpresa());
        tr.commit();
        ASSERT_GE(logs.size(), 2);
        EXPECT_EQ(logs.first().observacao, QStringLiteral("Exclusão dos Títulos"));
        EXPECT_EQ(logs.last().referencia, QStringLiteral("ENERGIA ( %1 )").arg(r.numero));
    }
    EXPECT_DOUBLE_EQ(saldo(ContaCaixa), caixa);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), banco_);
    EXPECT_DOUBLE_EQ(saldo(ContaCheques), cheques);
    for (const char* t : {"PAGAR", "IT_PAGAR", "CHEQUE_EMITIDO", "DESPESA", "IT_DESPESA_CENTRO_CUSTO"})
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 AND CREDITO = 100",
                  {{"E", EmpresaAtual}}),
              "Estorno DS 1 - ENERGIA Parc. 1");
    cadeias();
}

TEST_P(DespesaTitulos, RecusasDaExclusao)
{
    // A title written without a status, or with 0, is an ordinary one.
    for (const auto& [seq, situacao] : {std::pair{1, QVariant()}, std::pair{2, QVariant(0)}, std::pair{3, QVariant(4)}})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SITUACAO_TITULO) "
                 "VALUES (:E, 'XX', 40, 1, '1', :S, 1, 1, :T)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"T", situacao}});
    EXPECT_EQ(ler("SELECT LIST(SITUACAO_TITULO, ',') FROM (SELECT SITUACAO_TITULO FROM PAGAR WHERE EMPRESA = :E AND "
                  "DOCUMENTO = 'XX' ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1,1,4"));
    executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});

    // Cash item with CHEQUE_EMITIDO 0 is an ordinary cash payment.
    const auto r = gravar(despesa(100));
    PedidoCondicaoPagar p;
    p.contaDinheiro = ContaCaixa;
    p.valorDinheiro = 100;
    p.dataPagamento = QDate(2024, 6, 5);
    condicao(r.documento, p);
    executar("UPDATE IT_PAGAR SET CHEQUE_EMITIDO = 0 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_TRUE(SituacaoExclusaoDespesa(tr, r.numero, ParametrosDespesaEmpresa()).recusa.isEmpty());
        tr.rollback();
    }
    // An expense paid with a cheque that has not cleared: the cheque goes
    // with it and nothing is posted.
    const auto rc = gravar(despesa(80));
    PedidoCondicaoPagar cheque;
    cheque.chequesEmitidos = GerarChequesEmitidosPagar(ContaBanco, "BANCO", 950, QDate(2024, 6, 20), 1, 80, "x");
    cheque.dataBaixaEmpresa = QDate(2024, 6, 5);
    condicao(rc.documento, cheque);
    const int linhasBanco = contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2");
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirDespesa(tr, rc.numero, ParametrosDespesaEmpresa());
        tr.commit();
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO_CHEQUE = 950"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2"), linhasBanco);

    // A passed-on cheque refuses it.
    const auto r2 = gravar(despesa(300));
    PedidoCondicaoPagar q;
    q.chequesRecebidos = {ChequeRecebidoPagar{7, 1, "", "10", "20", 555, 300, "FULANO"}};
    q.dataBaixa = Hoje;
    condicao(r2.documento, q);
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(SituacaoExclusaoDespesa(tr, r2.numero, ParametrosDespesaEmpresa()).recusa,
              QStringLiteral("Essa Despesa foi Paga com Cheques de Terceiros. Impossível Excluir o Registro"));
    EXPECT_THROW(ExcluirDespesa(tr, r2.numero, ParametrosDespesaEmpresa()), ErroPagar);
    tr.rollback();
}

TEST_P(DespesaTitulos, ChequeRepassadoDuasVezesOuNaoPendenteRecusaTudo)
{
    const auto r = gravar(despesa(600));
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    PedidoCondicaoPagar p;
    p.contaDinheiro = ContaCaixa;
    p.valorDinheiro = 300;
    p.dataPagamento = QDate(2024, 6, 5);
    p.dataBaixa = Hoje;
    const ChequeRecebidoPagar cheque{7, 1, "", "10", "20", 555, 300, "FULANO"};
    p.chequesRecebidos = {cheque, cheque};
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        GravarCondicaoPagamentoPagar(tr, r.documento, p);
        ADD_FAILURE() << "accepted";
    } catch (const ErroCondicaoPagar& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O Cheque Nº 555 foi informado mais de uma vez. Verifique..."));
    }
    tr.rollback();
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Devolvido' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    p.chequesRecebidos = {cheque};
    db::Transaction t2(banco, db::readCommittedNoWait());
    try {
        GravarCondicaoPagamentoPagar(t2, r.documento, p);
        ADD_FAILURE() << "accepted";
    } catch (const ErroCondicaoPagar& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("se encontra Devolvido. Verifique..."))) << e.mensagem().toStdString();
    }
    t2.rollback();
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Pendente' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
    // An invalid cash date is refused too.
    p.dataPagamento = {};
    db::Transaction t3(banco, db::readCommittedNoWait());
    EXPECT_THROW(GravarCondicaoPagamentoPagar(t3, r.documento, p), ErroCondicaoPagar);
    t3.rollback();
}

TEST_P(DespesaTitulos, RegravarMoveTitulosERecusaChavePaga)
{
    Despesa d = despesa(500);
    const auto r = gravar(d);
    d.numero = r.numero;
    condicao(r.documento, [] {
        PedidoCondicaoPagar p;
        p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 2, 250, QDate(2024, 6, 5), false);
        return p;
    }());
    // A new supplier and issue date: the open titles follow.
    Despesa outra = d;
    outra.fornecedor = OutroFornecedor;
    outra.emissao = QDate(2024, 6, 7);
    outra.observacao = "obs";
    gravar(outra, d);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND FORNECEDOR = 41 AND EMISSAO = '2024-06-07' AND "
                     "OBSERVACAO = 'OBS'"),
              2);
    // Once a title is paid, supplier and value are frozen.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        pagarEmDinheiro(tr, {"DS", OutroFornecedor, r.numero, "1", 1}, 250);
        tr.commit();
    }
    Despesa valor = outra;
    valor.valor = 600;
    EXPECT_THROW(gravar(valor, outra), ErroPagar);
    Despesa fornecedor = outra;
    fornecedor.fornecedor = Fornecedor;
    EXPECT_THROW(gravar(fornecedor, outra), ErroPagar);
    Despesa negativo = despesa(-1);
    EXPECT_THROW(gravar(negativo), ErroPagar);

    // Titles numbered by the supplier's document: its number, series or kind
    // changed while they exist is refused; they stay under the origin.
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_NUMERO_DOC_DESPESAS, "2");
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_TIPO_DOC_DESPESAS, "2");
    Despesa doc = despesa(100);
    doc.documento = "47";
    const auto rd = gravar(doc);
    doc.numero = rd.numero;
    EXPECT_EQ(rd.documento.numero, 47);
    EXPECT_EQ(rd.documento.tipoDocumento, QStringLiteral("NF"));
    PedidoCondicaoPagar uma;
    uma.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 1, 100, QDate(2024, 6, 5), false);
    condicao(rd.documento, uma);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 47 AND DOCUMENTO = 'NF' AND "
                     "ORIGEM_DOCUMENTO = 'DS' AND ORIGEM_NUMERO = " + QString::number(rd.numero)),
              1);
    for (const auto& [campo, valor] : {std::pair{"documento", "48"}, std::pair{"serie", "2"}, std::pair{"tipo", "NE"}}) {
        Despesa mudada = doc;
        if (QLatin1String(campo) == QLatin1String("documento"))
            mudada.documento = valor;
        else if (QLatin1String(campo) == QLatin1String("serie"))
            mudada.serie = valor;
        else
            mudada.tipoDocumento = valor;
        EXPECT_THROW(gravar(mudada, doc), ErroPagar) << campo;
    }
    Despesa letras = doc;
    letras.documento = "47A";
    EXPECT_THROW(gravar(letras, doc), ErroPagar);
}

TEST_P(DespesaTitulos, ValorMudadoEnquantoOutraEstacaoPagaRecusado)
{
    // Saved by its button (the titles' texts are rewritten too) or by a
    // leave rule (the expense's row alone).
    for (const bool botao : {true, false}) {
        Despesa d = despesa(500);
        const auto r = gravar(d);
        d.numero = r.numero;
        PedidoCondicaoPagar p;
        p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 2, 250, QDate(2024, 6, 5), false);
        condicao(r.documento, p);
        // Another station pays the first title after this one loaded the
        // expense and commits a moment after this one began saving a new value.
        PedidoDespesa pedido;
        pedido.despesa = d;
        pedido.despesa.valor = 600;
        pedido.novo = false;
        pedido.armazenada = d;
        pedido.botao = botao;
        db::Database outra = open();
        {
            db::Transaction b(outra, db::readCommittedNoWait());
            pagarEmDinheiro(b, {"DS", Fornecedor, r.numero, "1", 1}, 250);
            testsupport::ConfirmacaoAtrasada confirmacao(b);
            db::Transaction a(banco, db::readCommittedNoWait());
            try {
                GravarDespesa(a, pedido, ParametrosDespesaEmpresa());
                a.commit();
                ADD_FAILURE() << "the value of an expense paid meanwhile was changed, botao " << botao;
            } catch (const ErroPagar& e) {
                EXPECT_EQ(e.mensagem(), "A Despesa possui Títulos que já foram Pagos Parcialmente ou Integralmente. "
                                        "Impossível alterar o Valor da Despesa.");
            }
            confirmacao.esperar();
        }
        outra.detach();
        EXPECT_EQ(ler("SELECT VALOR FROM DESPESA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", r.numero}})
                      .toDouble(),
                  500)
            << botao;
    }
}

TEST_P(DespesaTitulos, FalhaNoMeioNaoGravaNada)
{
    const auto r = gravar(despesa(1000));
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    const auto tentar = [&](const QString& tabela, int enesima, const std::function<void(db::Transaction&)>& op) {
        testedinheiro::FalhaNaEscrita falha(banco, tabela, EmpresaAtual, enesima);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(op(tr)) << tabela.toStdString();
        tr.rollback();
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes) << tabela.toStdString();
    };
    // After the second title is written.
    tentar("PAGAR", 3, [&](db::Transaction& tr) { GravarCondicaoPagamentoPagar(tr, r.documento, quatroMeios()); });
    tentar("CHEQUE_RECEBIDO", 1, [&](db::Transaction& tr) { GravarCondicaoPagamentoPagar(tr, r.documento, quatroMeios()); });
    cadeias();

    // After the supplier move.
    PedidoCondicaoPagar parcelas;
    parcelas.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 4, 250, QDate(2024, 6, 5), false);
    condicao(r.documento, parcelas);
    Despesa d = despesa(1000);
    d.numero = r.numero;
    Despesa outra = d;
    outra.fornecedor = OutroFornecedor;
    const QStringList comTitulos = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    {
        testedinheiro::FalhaNaEscrita falha(banco, "DESPESA", EmpresaAtual, 1);
        EXPECT_ANY_THROW(gravar(outra, d));
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), comTitulos);

    // In the middle of a deletion.
    {
        // Four titles locked, then the second one's deletion.
        testedinheiro::FalhaNaEscrita falha(banco, "PAGAR", EmpresaAtual, 6);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(ExcluirDespesa(tr, r.numero, ParametrosDespesaEmpresa()));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), comTitulos);
}

KELMARIS_ON_BOTH_ENGINES(DespesaTitulos);

class DespesaTitulosServidor : public DespesaTitulos {};

TEST_P(DespesaTitulosServidor, UmChequeRepassadoPorDuasEstacoes)
{
    const auto a1 = gravar(despesa(300));
    const auto a2 = gravar(despesa(300));
    PedidoCondicaoPagar p;
    p.chequesRecebidos = {ChequeRecebidoPagar{7, 1, "", "10", "20", 555, 300, "FULANO"}};
    p.dataBaixa = Hoje;
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        GravarCondicaoPagamentoPagar(a, a1.documento, p);
        const std::string erro = testedinheiro::corridaDuasEstacoes(
            a, [&](db::Transaction& b) { GravarCondicaoPagamentoPagar(b, a2.documento, p); });
        EXPECT_NE(erro.find("se encontra Repassado"), std::string::npos) << erro;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 1);
    EXPECT_DOUBLE_EQ(saldo(ContaCheques), 0);
    cadeias();
}

TEST_P(DespesaTitulosServidor, VencimentoDeTituloPagoNoMeioTempoRecusado)
{
    const auto r = gravar(despesa(500));
    PedidoCondicaoPagar p;
    p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 2, 250, QDate(2024, 6, 5), false);
    condicao(r.documento, p);
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        pagarEmDinheiro(a, {"DS", Fornecedor, r.numero, "1", 1}, 250);
        const std::string erro = testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) {
            GravarVencimentoPagar(b, r.documento, {1, QDate(2024, 6, 5), QDate(2024, 8, 5), 260});
        });
        EXPECT_NE(erro.find("Impossível alterar o título do fornecedor"), std::string::npos) << erro;
    }
    EXPECT_EQ(ler("SELECT VALOR FROM PAGAR WHERE EMPRESA = :E AND SEQ = 1", {{"E", EmpresaAtual}}).toDouble(), 250);
    // The writer's own guard: a payment over a title read before another paid it.
    db::Transaction tr(banco, db::readCommittedNoWait());
    TituloPagar lido = *LerTituloPagar(tr, {"DS", Fornecedor, r.numero, "1", 2});
    tr.commit();
    executar("UPDATE PAGAR SET SALDO = 100 WHERE EMPRESA = :E AND SEQ = 2", {{"E", EmpresaAtual}});
    db::Transaction t2(banco, db::readCommittedNoWait());
    ItemPagar i;
    i.data = Hoje;
    i.valor = 10;
    i.conta = ContaCaixa;
    try {
        AdicionarItemPagar(t2, lido.chave, i, {}, &lido);
        ADD_FAILURE() << "accepted";
    } catch (const ErroPagar& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O Título %1 Parc. 2 foi alterado por outro usuário. Nada foi gravado. "
                                               "Verifique...")
                                    .arg(r.numero));
    }
    t2.rollback();
}

INSTANTIATE_TEST_SUITE_P(Servidor, DespesaTitulosServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
