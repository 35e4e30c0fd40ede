// A document's total turned into titles, the portfolio grid's rows and the
// renegotiation of late titles, on a real database: each save is one
// transaction, refused whole.
#include "receivables/condicao_pagamento.h"
#include "receivables/renegociacao.h"

#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

namespace {

// Exercises saving, changing, renegotiating and undoing titles on real rows and compares the
// stored result with hand-worked amounts. A document and a payment request go into one save that
// creates the titles, the cash posting and the cheques asked for. A renegotiation closes old
// titles under a number, and the new "RE" titles are then saved under that same number. Refusal
// tests take a snapshot of the tables, roll back and compare it again. Dates are counted from this
// fixed day, which the station clock is also set to.
const QDate HojeCondicao(2024, 3, 1);
constexpr int CaixaCondicao = 1;
constexpr int FormaDinheiroCondicao = 1;
constexpr int ClienteCondicao = 70;
constexpr int BancoCondicao = 341;

// The snapshot covers these tables and no others: a table that a save starts writing to has to be
// added here, or leftovers in it go unnoticed.
const QStringList TabelasCondicao = {QStringLiteral("RECEBER"),         QStringLiteral("IT_RECEBER"),
                                     QStringLiteral("IT_CONTA"),        QStringLiteral("CONTA"),
                                     QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO"),
                                     QStringLiteral("RENEGOCIACAO_TITULOS")};

} // namespace

// Keeps a fixed clock and short lock waits for the length of a test. Both are global settings, so
// what SetUp() changes TearDown() has to put back, or later tests would run with them.
class CondicaoPagamento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Code that asks for the station's time gets the same day the requests carry, so the
        // expected days and interest hold whenever the tests run.
        DefinirRelogioEstacao([] { return QDateTime(HojeCondicao, QTime(10, 0)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, GERA_COMISSAO) VALUES "
                 "(:E, 1, 'DINHEIRO', 'Financeiro', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE CONDICAO')",
                 {{"E", EmpresaAtual}, {"C", ClienteCondicao}});
        // The row is matched by CADASTRO alone, without a company, and may already exist; MATCHING
        // then updates it instead of failing on a duplicate.
        executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (341, 'BANCO TESTE') MATCHING (CADASTRO)");
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiroCondicao);
        ParsisEmpresaAtual().definir(parsis::Coluna::JURO_ATRAZO_MENSAL, 2.0);
        // Status 9 is what a title carries while it is renegotiated; the tests read it back as
        // "9/1", status and renegotiation number.
        ParsisEmpresaAtual().definir(parsis::Coluna::SITUACAO_RENEGOCIACAO_TITULO, 9);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }
    DocumentoTitulos documento(const QString& tipo, int numero, double valor)
    {
        DocumentoTitulos d;
        d.tipoDocumento = tipo;
        d.cliente = ClienteCondicao;
        d.numero = numero;
        d.valorDocumento = valor;
        d.emissao = HojeCondicao;
        d.referencia = QStringLiteral("%1 %2").arg(tipo).arg(numero);
        d.situacaoTitulo = 1;
        return d;
    }
    // For saves expected to succeed: an exception leaves before the commit. Tests of refusals open
    // their own transaction so they can roll it back and look at the tables.
    ResultadoReceber gravar(const DocumentoTitulos& d, const PedidoCondicaoPagamento& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ResultadoReceber r = GravarCondicaoPagamento(tr, d, p);
        tr.commit();
        return r;
    }
    // One entry per title in SEQ order: "1:30.00/0.00 21 01/03/2024" is title 1 of 30.00 with a
    // zero balance, ENTRADA 2, AVISTA 1 and its due date.
    QStringList titulos(const DocumentoTitulos& d)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT SEQ, VALOR, SALDO, ENTRADA, AVISTA, VENCIMENTO FROM RECEBER WHERE "
                                       "EMPRESA = :E AND DOCUMENTO = :D AND CLIENTE = :C AND NUMERO = :N ORDER BY SEQ"));
        q.setInt("E", EmpresaAtual);
        q.setString("D", d.tipoDocumento);
        q.setInt("C", d.cliente);
        q.setInt("N", d.numero);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1:%2/%3 %4%5 %6")
                     .arg(q.field("SEQ").asInt())
                     .arg(q.field("VALOR").asDouble(), 0, 'f', 2)
                     .arg(q.field("SALDO").asDouble(), 0, 'f', 2)
                     .arg(q.field("ENTRADA").asString(), q.field("AVISTA").asString(),
                          q.field("VENCIMENTO").asDate().toString(QStringLiteral("dd/MM/yyyy")));
        tr.commit();
        return r;
    }
    PedidoCondicaoPagamento aPrazo(int parcelas, double dinheiro = 0)
    {
        PedidoCondicaoPagamento p;
        p.tipo = TipoCondicaoPagamento::APrazo;
        p.parcelas = parcelas;
        // Starting on the 31st brings out the month-end rule: the next due dates are 29/02 and
        // 31/03, so each is counted from the first date and not from the shortened February one.
        p.primeiroVencimento = QDate(2024, 1, 31);
        if (dinheiro > 0) {
            p.contaDinheiro = CaixaCondicao;
            p.valorDinheiro = dinheiro;
            p.dataRecebimento = HojeCondicao;
        }
        return p;
    }
    // Issued 90 days ago and due diasAtraso days ago, with nothing received yet. Situation 4 is
    // the value a deleted renegotiation must put back, and :VALOR fills value, balance and net
    // balance at once.
    void criarTituloNF(int numero, double valor, int diasAtraso)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "JUROS_PENDENTES, TAXA_JUROS_MENSAL, SITUACAO_TITULO, REFERENCIA) VALUES (:E, 'NF', :C, :N, 1, 1, "
                 ":EM, :V, :VALOR, :VALOR, :VALOR, 0, 0, 0, 0, 0, 2, 4, 'NF')",
                 {{"E", EmpresaAtual}, {"C", ClienteCondicao}, {"N", numero}, {"EM", HojeCondicao.addDays(-90)},
                  {"V", HojeCondicao.addDays(-diasAtraso)}, {"VALOR", valor}});
    }
    double valorTitulo(const QString& coluna, const QString& documento, int numero, int seq = 1)
    {
        return lerTitulo(coluna, documento, numero, seq).toDouble();
    }
    // coluna goes into the SQL as it stands, so a whole expression such as
    // COALESCE(INSTRUCAO_COBRANCA, -1) works too. The client is not in the WHERE, so a test must
    // not give two clients the same document, number and seq.
    QString lerTitulo(const QString& coluna, const QString& documento, int numero, int seq = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = :D AND NUMERO = :N "
                                  "AND SEQ = :S")
                       .arg(coluna),
                   {{"E", EmpresaAtual}, {"D", documento}, {"N", numero}, {"S", seq}});
    }
};

TEST_P(CondicaoPagamento, InstalmentsAddUpWithTheCashTitleFirst)
{
    // The cents of rounding go to the last instalment: 2 x 33.33 = 66.66 leaves 33.34 of 100, and
    // 2 x 66.67 = 133.34 leaves 66.66 of 200. With 30 in cash, 70 is split into 35 and 35, and the
    // cash title takes sequence 1 with a zero balance.
    const struct {
        double valor;
        double dinheiro;
        int parcelas;
        QStringList esperado;
    } casos[] = {
        {100, 0, 3, {"1:33.33/33.33 11 31/01/2024", "2:33.33/33.33 11 29/02/2024", "3:33.34/33.34 11 31/03/2024"}},
        {200, 0, 3, {"1:66.67/66.67 11 31/01/2024", "2:66.67/66.67 11 29/02/2024", "3:66.66/66.66 11 31/03/2024"}},
        {100, 30, 2, {"1:30.00/0.00 21 01/03/2024", "2:35.00/35.00 11 31/01/2024", "3:35.00/35.00 11 29/02/2024"}},
    };
    int numero = 1;
    for (const auto& c : casos) {
        const DocumentoTitulos d = documento(QStringLiteral("RT"), numero++, c.valor);
        gravar(d, aPrazo(c.parcelas, c.dinheiro));
        EXPECT_EQ(titulos(d), c.esperado) << c.valor << " in " << c.parcelas;
    }
    // The cash part was received on the spot and posted once.
    const auto linhas = testedinheiro::linhasConta(banco, EmpresaAtual, CaixaCondicao);
    // Stops here on a wrong count, as linhas[0] is read next; a single line also shows that the
    // two cases without cash posted nothing.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].credito, 30);
    EXPECT_EQ(linhas[0].historico, QStringLiteral("Cobrança RT 3 Parc. 1"));
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaCondicao));
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, QStringLiteral("RT"), ClienteCondicao, 3, 1, 1));
}

TEST_P(CondicaoPagamento, RefusalsAndAFailureAfterThePostingLeaveNothing)
{
    // Same bank, branch and account as the request below, whose cheques run from 101 to 103: the
    // clash is on the second one, not the first.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, STATUS, VALOR) "
             "VALUES (:E, 1, 341, '0001', '123', 102, 'Pendente', 10)",
             {{"E", EmpresaAtual}});
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual);
    const DocumentoTitulos d = documento(QStringLiteral("RT"), 5, 100);

    PedidoCondicaoPagamento cheques;
    cheques.tipo = TipoCondicaoPagamento::Cheques;
    cheques.banco = BancoCondicao;
    cheques.agencia = QStringLiteral("0001");
    cheques.numeroConta = QStringLiteral("123");
    cheques.chequeInicial = 101;
    cheques.parcelas = 3;
    cheques.primeiroVencimento = QDate(2024, 4, 1);
    PedidoCondicaoPagamento semConta = aPrazo(2);
    // An amount without an account: aPrazo(2) sets contaDinheiro just when its cash is above 0.
    semConta.valorDinheiro = 30;
    // A cash part that reaches the document leaves nothing for the instalments.
    PedidoCondicaoPagamento chequesAcima = cheques;
    chequesAcima.contaDinheiro = CaixaCondicao;
    chequesAcima.valorDinheiro = 150;
    chequesAcima.dataRecebimento = HojeCondicao;
    // Cash is refused from 100 of 100 upwards, not just above it. An empty request fails on the
    // account, as semConta does.
    const struct {
        PedidoCondicaoPagamento pedido;
        QString mensagem;
        QString campo;
    } recusas[] = {
        {PedidoCondicaoPagamento{}, "Conta Bancária / Caixa não Informado ou Inválido. Verifique...", "conta"},
        {semConta, "Conta Bancária / Caixa não Informado ou Inválido. Verifique...", "conta"},
        {aPrazo(2, 150), "Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique...", "valor"},
        {aPrazo(2, 100), "Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique...", "valor"},
        {chequesAcima, "Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique...", "valor"},
        {cheques,
         "Este cheque já se encontra cadastrado no sistema. Verifique...\rBanco         ==> 341 BANCO TESTE\r"
         "Agência      ==> 0001\rNº Conta    ==> 123\rNº Cheque ==> 102",
         "cheque"},
    };
    for (const auto& r : recusas) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            GravarCondicaoPagamento(tr, d, r.pedido);
            ADD_FAILURE() << "accepted: " << r.mensagem.toStdString();
        } catch (const ErroCondicaoPagamento& e) {
            EXPECT_EQ(e.mensagem(), r.mensagem);
            EXPECT_EQ(e.campo(), r.campo);
        }
        // Rolled back whether or not the save threw, so a request wrongly accepted does not spoil
        // the cases after it.
        tr.rollback();
    }
    // The second title fails after the cash title's line was posted.
    {
        // Makes the second write to RECEBER fail. With 30 in cash the first write is the cash
        // title, so its posting exists when the instalment breaks. The block ends the forced
        // failure before the saves further down.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("RECEBER"), EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(GravarCondicaoPagamento(tr, d, aPrazo(2, 30)));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual), antes);

    // Another account number: cheques 101 to 103 with their titles and links.
    cheques.numeroConta = QStringLiteral("999");
    gravar(d, cheques);
    // The derived table sets the order in which LIST joins the cheques. Filtering on DOCUMENTO
    // leaves out the cheque seeded above, and each cheque's SEQ is that of the title it pays.
    EXPECT_EQ(ler("SELECT LIST(NUMERO_CHEQUE || ':' || STATUS || ':' || TITULAR || ':' || SEQ, ' ') FROM "
                  "(SELECT * FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND DOCUMENTO = 'RT' ORDER BY NUMERO_CHEQUE)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("101:Pendente:O MESMO:1 102:Pendente:O MESMO:2 103:Pendente:O MESMO:3"));
    // The join demands equal SEQ and VALOR, so a link to the wrong title or amount lowers the
    // count below 3.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER_CHEQUE_RECEBIDO L JOIN CHEQUE_RECEBIDO C ON C.EMPRESA = L.EMPRESA "
                  "AND C.NUMERO = L.CHEQUE_RECEBIDO AND C.SEQ = L.SEQ AND C.VALOR = L.VALOR WHERE L.EMPRESA = :E "
                  "AND L.ITEM = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3"));
    // AVISTA is 2 for these titles paid by cheque, where the plain instalments have 1.
    EXPECT_EQ(titulos(d).join(QLatin1Char(' ')),
              QStringLiteral("1:33.33/33.33 12 01/04/2024 2:33.33/33.33 12 01/05/2024 3:33.34/33.34 12 01/06/2024"));
}

TEST_P(CondicaoPagamento, PortfolioRowsAreStoredUnderLockAndReceivedOnesRefused)
{
    DocumentoTitulos d = documento(QStringLiteral("RT"), 8, 100);
    d.tipoComissao = ComissaoFatura;
    d.comissao = 5;
    gravar(d, aPrazo(2, 30));
    // A seq of 0 asks for a new row; 1 or 2 names the stored title to change.
    auto linha = [](int seq, double valor, const QDate& vencimento) {
        LinhaCarteira l;
        l.seq = seq;
        l.emissao = HojeCondicao;
        l.vencimento = vencimento;
        l.valor = valor;
        return l;
    };
    // Title 1 is the cash title, so it is refused even when sent back with its own value of 30.
    // The other rows aim at title 2, with one piece missing in each.
    const struct {
        LinhaCarteira linha;
        QString erro;
    } recusas[] = {
        {linha(1, 30, HojeCondicao), "Esse vencimento já foi recebido integralmente ou parcialmente. Impossível "
                                     "alterar o título do cliente. Verifique..."},
        {linha(2, 35, QDate()), "Vencimento do Título não Informado. Verifique..."},
        {linha(2, 0, QDate(2024, 5, 1)), "Valor do Título não Informado. Verifique..."},
        {[&] {
             LinhaCarteira l = linha(2, 35, QDate(2024, 5, 1));
             l.numeroBoleto = QStringLiteral("777");
             return l;
         }(),
         "Para informar o número do boleto, é necessário informar a conta. Verifique..."},
    };
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual);
    for (const auto& r : recusas) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            GravarTituloCarteira(tr, d, r.linha);
            ADD_FAILURE() << "accepted: " << r.erro.toStdString();
        } catch (const ErroReceber& e) {
            EXPECT_EQ(e.mensagem(), r.erro);
        }
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual), antes);

    // A stored row keeps its own commission when the document's changed; its
    // expense stays in the balance.
    executar("UPDATE RECEBER SET VALOR_DESPESA = 2, TIPO_COMISSAO = 'Fatura', COMISSAO_REAL = 10 WHERE EMPRESA = :E "
             "AND DOCUMENTO = 'RT' AND NUMERO = 8 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    // The document now says 1 % while the stored row has 10 %: title 2 must give 40 x 10 % = 4,
    // and the new title takes the 1.
    d.comissao = 1;
    ResultadoReceber r;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // r keeps the result of this save alone, so r.logs below describes the change to title 2
        // and not the insert after it.
        r = GravarTituloCarteira(tr, d, linha(2, 40, QDate(2024, 5, 1)));
        // With titles 1 to 3 stored, the new row becomes title 4.
        GravarTituloCarteira(tr, d, linha(0, 25, QDate(2024, 6, 1)));
        tr.commit();
    }
    // 40 + 2 = 42, the figure the log's reference quotes as well.
    EXPECT_EQ(valorTitulo("SALDO", "RT", 8, 2), 42);
    EXPECT_EQ(valorTitulo("SALDO_LIQUIDO", "RT", 8, 2), 42);
    EXPECT_EQ(valorTitulo("VALOR_COMISSAO_FATURA", "RT", 8, 2), 4);
    // From 1 March to 1 May: 31 + 30 = 61 days.
    EXPECT_EQ(lerTitulo("DIAS", "RT", 8, 2), QStringLiteral("61"));
    EXPECT_EQ(valorTitulo("VALOR", "RT", 8, 4), 25);
    EXPECT_EQ(valorTitulo("COMISSAO_REAL", "RT", 8, 4), 1);
    // A NULL shows as -1: an instruction that was not given is not stored as 0.
    EXPECT_EQ(lerTitulo("COALESCE(INSTRUCAO_COBRANCA, -1)", "RT", 8, 4), QStringLiteral("-1"));
    ASSERT_EQ(r.logs.size(), 1);
    EXPECT_EQ(r.logs[0].referencia, QStringLiteral("RT Cliente..: 70 Numero..: 8 Serie..: 1 Parc.: 2 Saldo..: 42,00"));
    EXPECT_EQ(r.logs[0].status, QStringLiteral("Alteração"));

    // A commission the representative's payable already holds stays as it is
    // when the row is saved again: the next commitment would pay it twice.
    for (const char* status : {"Empenhado", "Liquidado"}) {
        SCOPED_TRACE(status);
        executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = :S WHERE EMPRESA = :E AND DOCUMENTO = 'RT' AND "
                 "NUMERO = 8 AND SEQ = 2",
                 {{"E", EmpresaAtual}, {"S", QString::fromLatin1(status)}});
        {
            db::Transaction tr(banco, db::readCommittedNoWait());
            // At 10 % the new value of 50 would give a commission of 5; it must stay at 4 while
            // the value itself does change.
            GravarTituloCarteira(tr, d, linha(2, 50, QDate(2024, 5, 2)));
            tr.commit();
        }
        EXPECT_EQ(lerTitulo("CAST(VALOR_COMISSAO_FATURA AS NUMERIC(15, 3)) || '|' || STATUS_COMISSAO_FATURA", "RT", 8, 2),
                  QStringLiteral("4.000|") + QString::fromLatin1(status));
        EXPECT_EQ(valorTitulo("VALOR", "RT", 8, 2), 50);
    }
}

TEST_P(CondicaoPagamento, RenegotiationLinksTitlesAndItsDeletionReopensThem)
{
    criarTituloNF(1, 1000, 30);
    // Title 1 is past the 5 days of grace used below and bears interest; this one, 3 days late, is
    // within them.
    criarTituloNF(2, 500, 3);
    QList<Titulo> lidos;
    {
        db::Transaction tr(banco);
        for (const auto& t : ListarTitulosAbertosCliente(tr, ClienteCondicao))
            lidos.append(t.titulo);
        tr.commit();
    }
    ASSERT_EQ(lidos.size(), 2);
    PedidoRenegociacao p;
    p.cliente = ClienteCondicao;
    p.emissao = HojeCondicao;
    // 1,000 + 500 + 20 of interest on the first title.
    p.valor = 1520;
    p.taxaJurosMensal = 2;
    p.dataCalculoJuros = HojeCondicao;
    p.titulos = lidos;
    p.graceDias = 5;

    // The second title is paid in part between the reading and the save.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        PedidoBaixaDinheiro b;
        // Pays 100 of title 2's 500, so the copies in lidos and p still say 500 while the table
        // says 400.
        b.titulos = {lidos[1]};
        b.graceDias = 5;
        b.hoje = HojeCondicao;
        b.valor = 100;
        b.conta = CaixaCondicao;
        BaixarTitulosDinheiro(tr, b);
        tr.commit();
    }
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // p carries the titles as first read; one outdated copy is enough to refuse the whole
        // request, title 1 included.
        EXPECT_THROW(GravarRenegociacao(tr, p), ErroReceber);
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual), antes);

    // Read again: linked with their interest, closed, in the renegotiation status.
    {
        db::Transaction tr(banco);
        p.titulos.clear();
        for (const auto& t : ListarTitulosAbertosCliente(tr, ClienteCondicao))
            p.titulos.append(t.titulo);
        tr.commit();
    }
    int numero = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // item is the renegotiation's number, which the "RE" document below must carry as its own.
        numero = GravarRenegociacao(tr, p).item;
        tr.commit();
    }
    EXPECT_EQ(numero, 1);
    // 1,000.00 x 30 days x 2 % / 30 = 20.00; the second, paid today, owes none.
    EXPECT_EQ(valorTitulo("SALDO", "NF", 1), 0);
    EXPECT_EQ(lerTitulo("SITUACAO_TITULO || '/' || NUMERO_RENEGOCIACAO_TITULO", "NF", 1), QStringLiteral("9/1"));
    EXPECT_EQ(valorTitulo("JUROS_RENEGOCIACAO_TITULO", "NF", 1), 20);
    EXPECT_EQ(valorTitulo("SALDO_RENEGOCIACAO_TITULO", "NF", 1), 1020);
    // What was left after the 100 paid, not the original 500.
    EXPECT_EQ(valorTitulo("VALOR_RENEGOCIACAO_TITULO", "NF", 2), 400);
    EXPECT_EQ(valorTitulo("JUROS_RENEGOCIACAO_TITULO", "NF", 2), 0);

    // The new titles, one of them paid in cash.
    DocumentoTitulos re = documento(QStringLiteral("RE"), numero, 1419);
    // 1,419 less 19 in cash leaves two instalments of 700. The "RE" type and the renegotiation
    // number are what lets the deletion find these titles.
    gravar(re, aPrazo(2, 19));
    ASSERT_EQ(titulos(re).size(), 3);
    // The 100 paid on title 2 and the 19 received now.
    EXPECT_EQ(testedinheiro::linhasConta(banco, EmpresaAtual, CaixaCondicao).size(), 2u);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Counts the cash title's payment; the 100 paid before the renegotiation is not part of
        // it.
        EXPECT_EQ(QuantidadePagamentosRenegociacao(tr, ClienteCondicao, numero), 1);
        const ResultadoReceber r = ExcluirRenegociacao(tr, numero);
        tr.commit();
        ASSERT_EQ(r.logs.size(), 1);
        EXPECT_EQ(r.logs[0].referencia, QStringLiteral("Doc..: RE Cliente..: 70 Numero..: 1 Serie..: 1"));
    }
    EXPECT_TRUE(titulos(re).isEmpty());
    // Each title goes back to the balance it had when it was linked: title 2 returns to 400, not
    // 500, since its payment of 100 still stands.
    for (const auto& [numeroNF, saldo] : {std::pair{1, 1000.0}, std::pair{2, 400.0}}) {
        EXPECT_EQ(valorTitulo("SALDO", "NF", numeroNF), saldo);
        EXPECT_EQ(valorTitulo("SALDO_LIQUIDO", "NF", numeroNF), saldo);
        EXPECT_EQ(valorTitulo("SALDO_RENEGOCIACAO_TITULO", "NF", numeroNF), 0);
        EXPECT_EQ(lerTitulo("SITUACAO_TITULO || '/' || COALESCE(NUMERO_RENEGOCIACAO_TITULO, 0)", "NF", numeroNF),
                  QStringLiteral("4/0"));
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    // The cash part of the "RE" titles was reversed: the account is back to the first payment.
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaCondicao));
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaCondicao), 100);
}

// A renegotiation whose titles were paid with a cheque already passed on to
// a supplier is not deleted, and nothing changes; once the cheque is back in
// the company's hands the deletion goes through.
TEST_P(CondicaoPagamento, RenegotiationPaidWithAPassedOnChequeIsNotDeleted)
{
    criarTituloNF(1, 1000, 30);
    PedidoRenegociacao p;
    p.cliente = ClienteCondicao;
    p.emissao = HojeCondicao;
    p.valor = 1000;
    p.dataCalculoJuros = HojeCondicao;
    int numero = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        for (const auto& t : ListarTitulosAbertosCliente(tr, ClienteCondicao))
            p.titulos.append(t.titulo);
        numero = GravarRenegociacao(tr, p).item;
        tr.commit();
    }
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, VALOR, STATUS) VALUES (:E, 77, :C, 300, "
             "'Repassado')",
             {{"E", EmpresaAtual}, {"C", ClienteCondicao}});
    // No "RE" title is inserted here: the link row and the cheque's status are enough to block the
    // deletion.
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO, VALOR) VALUES (:E, 'RE', :C, :N, 1, 1, 1, 77, 300)",
             {{"E", EmpresaAtual}, {"C", ClienteCondicao}, {"N", numero}});
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            ExcluirRenegociacao(tr, numero);
            ADD_FAILURE() << "deleted";
        } catch (const ErroReceber& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("A Receita possuí Cheques que já foram Repassados ao Fornecedor.\r"
                                                   "Impossível Excluir a Renegociação do Cliente. Verifique..."));
        }
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCondicao, EmpresaAtual), antes);
    // The status changes and the link row stays, so what blocks the deletion is 'Repassado' and
    // not the link itself.
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 77", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirRenegociacao(tr, numero);
        tr.commit();
    }
    EXPECT_EQ(valorTitulo("SALDO", "NF", 1), 1000);
}

TEST_P(CondicaoPagamento, TwoStationsRenegotiatingOneTitleLinkItOnce)
{
    criarTituloNF(1, 1000, 30);
    PedidoRenegociacao p;
    p.cliente = ClienteCondicao;
    p.emissao = HojeCondicao;
    p.valor = 1020;
    p.taxaJurosMensal = 2;
    p.dataCalculoJuros = HojeCondicao;
    {
        db::Transaction tr(banco);
        p.titulos = {ListarTitulosAbertosCliente(tr, ClienteCondicao).value(0).titulo};
        tr.commit();
    }
    db::Transaction a(banco, db::readCommittedNoWait());
    EXPECT_EQ(GravarRenegociacao(a, p).item, 1);
    // Station a has saved but not committed when b starts with the same copy of the title. b must
    // end with the changed-title message and not link the title a second time.
    const std::string erroB =
        testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) { GravarRenegociacao(b, p); });
    EXPECT_EQ(QString::fromStdString(erroB), MensagemTituloAlterado(p.titulos[0]));
    // Also shows that b left no renegotiation without titles behind.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
    EXPECT_EQ(lerTitulo("NUMERO_RENEGOCIACAO_TITULO", "NF", 1), QStringLiteral("1"));
}

// A typed number another station stored first: the save takes the next one
// instead of refusing, and the titles are linked to the number stored.
TEST_P(CondicaoPagamento, TypedRenegotiationNumberTakenMeanwhileTakesTheNext)
{
    criarTituloNF(1, 1000, 30);
    PedidoRenegociacao outra;
    outra.cliente = ClienteCondicao;
    outra.emissao = HojeCondicao;
    outra.valor = 50;
    PedidoRenegociacao p = outra;
    // p asks for number 1 by hand, the number outra is about to take automatically.
    p.numeroAutomatico = false;
    p.numero = 1;
    p.valor = 1000;
    {
        db::Transaction tr(banco);
        // outra carries no titles, so the one open title stays free for p.
        EXPECT_EQ(GravarRenegociacao(tr, outra).item, 1);
        p.titulos = {ListarTitulosAbertosCliente(tr, ClienteCondicao).value(0).titulo};
        // The result, not the typed number, tells which number is in use: 2 instead of 1.
        EXPECT_EQ(GravarRenegociacao(tr, p).item, 2);
        tr.commit();
    }
    // The cast fixes two decimals and the derived table fixes the order, so the list can be
    // compared as text.
    EXPECT_EQ(ler("SELECT LIST(NUMERO || ':' || CAST(VALOR AS NUMERIC(18,2)), ' ') FROM (SELECT NUMERO, VALOR FROM "
                  "RENEGOCIACAO_TITULOS WHERE EMPRESA = :E ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1:50.00 2:1000.00"));
    EXPECT_EQ(lerTitulo("NUMERO_RENEGOCIACAO_TITULO", "NF", 1), QStringLiteral("2"));
}

// TEST_P bodies run through an instantiation like this one, here with the server engine alone.
INSTANTIATE_TEST_SUITE_P(Servidor, CondicaoPagamento, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
