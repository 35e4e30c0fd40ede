/*
 * Prepares a company for commission tests, lets a test add titles, settlements and cheques, and
 * reads back what the commission code did to them. SetUp stores the fixed rows that the helpers
 * refer to by number: client 7, suppliers 50 and 60, representatives 1 to 4 and payment forms 1
 * and 2. A test then writes its credited rows, passes the request built by pedido to the code
 * under test, and compares the text from titulosComissao, statusTitulo and statusLiquidacao. Rows
 * are tied by company, document and number, so a settlement has to repeat those of its title.
 */
#pragma once
// The station of the commission tests: a company with the withholding
// parameters, representatives paid through suppliers, and helpers that write
// credited titles, settlements and cheques as the receivable screens leave
// them.
#include "commercial/empenho_comissao.h"
#include "treasury/baixa_pagar.h"
#include "tests/support/modulo_teste.h"

#include <QDate>

class Comissoes : public TesteComModulo {
protected:
    // The base SetUp runs first because the inserts already use the database and company number.
    // Representatives 1 and 2 share supplier 50, 3 has no supplier and 4 has supplier 60, which
    // gives tests a shared, a missing and a separate payee.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, DIA_VENCIMENTO_REPRESENTANTE, PERCENTUAL_IRPF, "
                 "VALOR_MINIMO_IRPF, PLANO_CONTAS_REPRESENTANTE) VALUES (:E, 'EMPRESA DAS COMISSOES', 10, 1.5, 1, "
                 "'03.01.01.01.001')",
                 {{"E", EmpresaAtual}});
        fornecedor(50, "ALFA REPRESENTACOES", "03.01.01.01.050");
        fornecedor(60, "BETA COMERCIAL", "03.01.01.01.060");
        representante(1, "JOAO", 50, "joao@exemplo.com.br");
        representante(2, "MARIA", 50, "maria@exemplo.com.br");
        representante(3, "SEM FORNECEDOR", 0, "");
        representante(4, "PEDRO", 60, "pedro@exemplo.com.br");
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'LOJA SETE')", {{"E", EmpresaAtual}});
        // The two payment forms differ in LIBERA_COMISSAO_VENCIMENTO, '1' against '2'; a
        // settlement chooses between them through the forma argument of liquidacao, which defaults
        // to form 1.
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, LIBERA_COMISSAO_VENCIMENTO) "
                 "VALUES (:E, 1, 'DINHEIRO', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, LIBERA_COMISSAO_VENCIMENTO) "
                 "VALUES (:E, 2, 'CARTAO', '2')",
                 {{"E", EmpresaAtual}});
        // Comes after the PARSIS insert, so the company's row already exists when its parameters
        // are opened.
        dm->AbrirParametrosEmpresa();
    }

    void fornecedor(int codigo, const char* nome, const char* plano)
    {
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS, INATIVO) VALUES (:E, :C, :N, :P, '1')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"P", plano}});
    }
    // A supplier code of 0 is stored as NULL, not as 0, so representative 3 really has no supplier
    // reference.
    void representante(int codigo, const char* nome, int fornecedor, const char* email)
    {
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, FORNECEDOR, EMAIL, INATIVO, TIPO_COMISSAO) "
                 "VALUES (:E, :C, :N, :F, :M, '1', 'Fatura')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"F", fornecedor > 0 ? QVariant(fornecedor) : QVariant()},
                  {"M", email}});
    }
    // A receivable title with its invoice commission credited (or not, for
    // the settlement modes: status empty).
    void titulo(const char* documento, int numero, int vendedor, const char* tipo, const QDate& emissao, double valor,
                double comissaoFatura, const QDate& vencimento = {}, double percDescontoIc = 0, int seq = 1)
    {
        const QString t = QString::fromUtf8(tipo);
        // Only "Fatura" itself and the types beginning with "Liquidação 1" get the status
        // 'Creditado'; other types get NULL, although comissaoFatura is stored for them too.
        const bool fatura = t == QLatin1String("Fatura") || t.startsWith(QStringLiteral("Liquidação 1"));
        // The balance starts equal to the value, and the due date falls 30 days after issue unless
        // given: 15/01/2024 gives 14/02/2024. The rate is fixed at 5 and nothing derives the
        // commission from it, so the caller must pass an amount that suits the test.
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
                 "VENDEDOR, TIPO_COMISSAO, COMISSAO_REAL, BASE_COMISSAO_LIQUIDACAO, VALOR_COMISSAO_FATURA, "
                 "STATUS_COMISSAO_FATURA, PERC_COMISSAO_DESCONTO_IC) VALUES (:E, :D, 7, :N, 1, :S, :EM, :V, :VA, :VA, "
                 ":VE, :T, 5, :VA, :C, :ST, :PI)",
                 {{"E", EmpresaAtual}, {"D", documento}, {"N", numero}, {"S", seq}, {"EM", emissao},
                  {"V", vencimento.isValid() ? vencimento : emissao.addDays(30)}, {"VA", valor}, {"VE", vendedor},
                  {"T", t}, {"C", comissaoFatura}, {"ST", fatura ? QVariant("Creditado") : QVariant()},
                  {"PI", percDescontoIc}});
    }
    // A settlement of title (documento, numero, seq 1) with its commission credited.
    void liquidacao(const char* documento, int numero, int item, const QDate& data, double valor, double comissao,
                    int cheque = 0, int forma = 1, double desconto = 0, double juros = 0)
    {
        // Writes the settlement row alone: the title's SALDO is not reduced. SERIE and SEQ are
        // fixed at 1, so a title written with another seq cannot be settled through this helper.
        // Cheque 0 becomes NULL, meaning no cheque.
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, "
                 "DESCONTO_CONCEDIDO, JUROS_RECEBIDO, CHEQUE_RECEBIDO, FORMA_PAGAMENTO, VALOR_COMISSAO_LIQUIDACAO, "
                 "STATUS_COMISSAO_LIQUIDACAO) VALUES (:E, :D, 7, :N, 1, 1, :I, :DT, :V, :DE, :J, :CH, :F, :C, 'Creditado')",
                 {{"E", EmpresaAtual}, {"D", documento}, {"N", numero}, {"I", item}, {"DT", data}, {"V", valor},
                  {"DE", desconto}, {"J", juros}, {"CH", cheque > 0 ? QVariant(cheque) : QVariant()}, {"F", forma},
                  {"C", comissao}});
    }
    void cheque(int numero, const char* status)
    {
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, VALOR, STATUS) VALUES (:E, :N, 7, 100, :S)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}});
    }

    // Builds the request in memory and writes nothing. The due day 10, rate 1.5 and minimum 1
    // repeat the PARSIS row of SetUp, so a change to one needs the same change in the other.
    PedidoEmpenho pedido(const QDate& inicial = {2024, 1, 15}, const QDate& final = {2024, 2, 15}) const
    {
        PedidoEmpenho p;
        p.empresa = EmpresaAtual;
        p.numero = 1;
        p.modo = ModoEmpenho::NovoAutomatico;
        p.dataInicial = inicial;
        p.dataFinal = final;
        p.diaVencimento = 10;
        p.percentualIrpf = 1.5;
        p.valorMinimoIrpf = 1;
        // Fixed at the day after the default final date; it does not move when a test passes
        // another period.
        p.hoje = QDate(2024, 2, 16);
        p.hora = QStringLiteral("09:30");
        return p;
    }

    // A payment of `valor` on 20/02/2024 of the February title of supplier 50,
    // through the payables writer (nothing posted to an account).
    void pagarTituloFevereiro(double valor)
    {
        // The transaction is local, so the payment is committed before the method returns. If the
        // writer throws, the commit is not reached.
        db::Transaction tr(banco);
        tr.start();
        ItemPagar pagamento;
        pagamento.data = QDate(2024, 2, 20);
        pagamento.hora = QStringLiteral("10:00");
        pagamento.valor = valor;
        AdicionarItemPagar(tr, ChaveTituloPagar{QStringLiteral("CR"), 50, 22024, QStringLiteral("1"), 1}, pagamento,
                           TextosLancamentoPagar{}, nullptr, false);
        tr.commit();
    }

    // The company's "CR" titles: supplier|number|series|seq|value|balance|net balance.
    QStringList titulosComissao()
    {
        return linhas("SELECT FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO FROM PAGAR "
                      "WHERE EMPRESA = :E AND DOCUMENTO = 'CR' ORDER BY FORNECEDOR, NUMERO, SERIE, SEQ",
                      {{"E", EmpresaAtual}});
    }
    // Invoice-commission status and commitment of a title, "status/empenho".
    QString statusTitulo(const char* documento, int numero)
    {
        // A title without commitment reads "Creditado/0". A NULL status makes the whole
        // concatenation NULL, since only EMPENHO is coalesced, and a title not found gives an
        // empty string. SEQ is not in the filter, so use it for numbers that have a single seq.
        return linhas("SELECT STATUS_COMISSAO_FATURA || '/' || COALESCE(EMPENHO, 0) FROM RECEBER WHERE EMPRESA = :E "
                      "AND DOCUMENTO = :D AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"D", documento}, {"N", numero}})
            .value(0);
    }
    QString statusLiquidacao(const char* documento, int numero, int item)
    {
        // ITEM picks one settlement among those of the title, so two settlements of the same title
        // can be checked apart.
        return linhas("SELECT STATUS_COMISSAO_LIQUIDACAO || '/' || COALESCE(EMPENHO, 0) FROM IT_RECEBER WHERE "
                      "EMPRESA = :E AND DOCUMENTO = :D AND NUMERO = :N AND ITEM = :I",
                      {{"E", EmpresaAtual}, {"D", documento}, {"N", numero}, {"I", item}})
            .value(0);
    }
};
