// The repairs of documents: sales orders and invoices, commissions, the
// internal-control purge, units, purchase costs, account balances, purchase
// due dates, the producer value, access keys, passwords and item texts.
#include "maintenance/reparos_comum.h"
#include "maintenance/reparos_regras.h"
#include "maintenance/passos_legado.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/os/numbers.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/senhas.h"
#include "services/udm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace reparos {

namespace {

QString grade(const char* prefixo, int i)
{
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Sales orders

// Every item read marked as wholly invoiced: per size when it uses the size
// grid, else the whole quantity in the first size.
int baixarItens(db::Transaction& tr, db::Query& itens, ProgressoFerramenta& p, const QString& arquivo)
{
    itens.open();
    p.iniciar(arquivo, itens.recordCount());
    QStringList sets{QStringLiteral("QUANTIDADE_FATURADA = :QUANTIDADE_FATURADA")};
    for (int i = 1; i <= 15; ++i)
        sets << grade("QUANTIDADE_A_FATURAR_GRADE_", i) + QStringLiteral(" = :") + grade("A_", i);
    db::Query grava(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    int alterados = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        double soma = 0;
        for (int i = 1; i <= 15; ++i)
            soma += itens.field(grade("QUANTIDADE_TAMANHO_GRADE_", i)).asDouble();
        const double quantidade = itens.field("QUANTIDADE").asDouble();
        for (int i = 1; i <= 15; ++i) {
            const double q = soma > 0 ? itens.field(grade("QUANTIDADE_TAMANHO_GRADE_", i)).asDouble()
                                      : (i == 1 ? quantidade : 0.0);
            grava.setDouble(grade("A_", i), q);
        }
        antesDeAlterar();
        grava.setDouble("QUANTIDADE_FATURADA", quantidade);
        grava.setInt("EMPRESA", itens.field("EMPRESA").asInt());
        grava.setInt("NUMERO", itens.field("NUMERO").asInt());
        grava.setInt("SEQ", itens.field("SEQ").asInt());
        grava.execute();
        ++alterados;
        p.avancar();
    }
    return alterados;
}

QString selecaoItensPedido(const QString& condicao)
{
    QStringList grades;
    for (int i = 1; i <= 15; ++i)
        grades << QStringLiteral("I.") + grade("QUANTIDADE_TAMANHO_GRADE_", i);
    return QStringLiteral("SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.QUANTIDADE, ") + grades.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM PEDIDO_VENDA P JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                          "WHERE P.EMPRESA = :EMPRESA AND ") +
           condicao + QStringLiteral(" ORDER BY I.EMPRESA, I.NUMERO, I.SEQ");
}

FerramentaSuporte baixaPrevisao()
{
    FerramentaSuporte f;
    f.titulo = u("Baixa dos Pedidos de Venda por Previsão Entrega ...");
    f.valores = {valorData(u("Informe a Data Final p/ a Baixa dos Pedidos"),
                           u("Data da Previsão de Entrega não Informado ou Inválido. Verifique..."))};
    f.valoresAntes = true;
    f.pergunta = u("Desejas Realmente Baixar Todos os Pedidos de Venda com a Previsão de Entrega até %1 ?");
    auto data = std::make_shared<QString>();
    f.executar = [data](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        *data = v.at(0);
        // The whole day counts, whatever hour the forecast holds.
        db::Query itens(tr, selecaoItensPedido(QStringLiteral("P.PREVISAO_ENTREGA < :DIA_SEGUINTE")));
        itens.setInt("EMPRESA", EmpresaAtual);
        itens.setDate("DIA_SEGUINTE", lerData(v.at(0)).addDays(1));
        return baixarItens(tr, itens, p, QStringLiteral("PEDIDO_VENDA"));
    };
    f.mensagem = [data](int n) {
        return concluido(u("Pedidos de Venda Baixados com a Previsão de Entrega até ") + *data +
                             u(" Concluído. Verifique..."),
                         n);
    };
    return f;
}

bool loteValido(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]*$"));
    return digitos.match(texto.trimmed()).hasMatch() && (QStringLiteral("0") + texto.trimmed()).toLongLong() >= 1;
}

FerramentaSuporte baixaLote()
{
    FerramentaSuporte f;
    f.titulo = u("Baixa dos Pedidos de Venda pelo Lote Fabricação ...");
    ValorFerramenta lote;
    lote.rotulo = u("Informe o Nº Lote Fabricação p/ a Baixa dos Pedidos");
    lote.modo = QStringLiteral("s");
    lote.valido = loteValido;
    lote.mensagemInvalido = u("Nº do Lote de Fabricação não Informado ou Inválido. Verifique...");
    f.valores = {lote};
    f.valoresAntes = true;
    f.pergunta = u("Desejas Realmente Baixar Todos os Pedidos de Venda do Lote de Fabricação Nº %1 ?");
    auto numero = std::make_shared<QString>();
    f.executar = [numero](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        *numero = v.at(0).trimmed();
        // Order 6846 stays as it is.
        db::Query itens(tr, selecaoItensPedido(QStringLiteral("P.NUMERO_LOTE_FABRICACAO = :LOTE AND P.NUMERO <> 6846")));
        itens.setInt("EMPRESA", EmpresaAtual);
        itens.setInt("LOTE", (QStringLiteral("0") + *numero).toInt());
        return baixarItens(tr, itens, p, QStringLiteral("PEDIDO_VENDA"));
    };
    f.mensagem = [numero](int n) {
        return concluido(u("Pedidos de Venda Baixados do Lote de Fabricação Nº ") + *numero + u(" Concluído. Verifique..."),
                         n);
    };
    return f;
}

FerramentaSuporte baixaDocumentos()
{
    FerramentaSuporte f;
    f.titulo = u("Baixa dos Pedidos de Venda com base nos Controles Internos e NF'S...");
    f.valores = {valorData(u("Informe a Data Inicial p/ a Baixa dos Pedidos"), u("Data Inicial ou Inválida. Verifique...")),
                 valorData(u("Informe a Data Final p/ a Baixa dos Pedidos"), u("Data Final ou Inválida. Verifique..."))};
    f.valoresAntes = true;
    f.pergunta = u("Desejas Realmente Baixar Todos os Pedidos de Venda cujo faturamento ja tenha sido efetuado?");
    f.executar = [](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        // Orders of every company named by an invoice or an internal control of the period.
        db::Query pedidos(tr, QStringLiteral(
                                  "SELECT EMPRESA, NUMERO_PEDIDO FROM NOTA WHERE EMISSAO >= :INICIAL AND EMISSAO < :FINAL "
                                  "AND NUMERO_PEDIDO > 0%1 UNION SELECT EMPRESA, NUMERO_PEDIDO FROM CONTROLE_INTERNO "
                                  "WHERE EMISSAO >= :INICIAL AND EMISSAO < :FINAL AND NUMERO_PEDIDO > 0%1")
                                  .arg(emEmpresas(QStringLiteral("EMPRESA"))));
        pedidos.setDate("INICIAL", lerData(v.at(0)));
        pedidos.setDate("FINAL", lerData(v.at(1)).addDays(1));
        pedidos.open();
        p.iniciar(QStringLiteral("PEDIDO_VENDA"), pedidos.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = QUANTIDADE "
                                           "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        int alterados = 0;
        for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
            antesDeAlterar();
            grava.setInt("EMPRESA", pedidos.field(0).asInt());
            grava.setInt("NUMERO", pedidos.field(1).asInt());
            alterados += static_cast<int>(grava.execute());
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Pedidos de Venda Baixados. Verifique..."), n); };
    return f;
}

// The old observation in three lines; what does not fit stays in the old column.
FerramentaSuporte observacoes(bool nota)
{
    FerramentaSuporte f;
    const QString tabela = nota ? QStringLiteral("NOTA") : QStringLiteral("PEDIDO_VENDA");
    const QString antiga = nota ? QStringLiteral("OBSERVACAO_EXTRA") : QStringLiteral("OBSERVACAO");
    f.titulo = nota ? u("Incluir as 03 Observações na Nota Fiscal de Venda...")
                    : u("Incluir as 03 Observações no Pedido de Venda...");
    f.pergunta = nota ? u("Desejas incluir as 03 Observações na Nota Fiscal de Venda ?")
                      : u("Desejas incluir as 03 Observações no Pedido de Venda ?");
    auto longas = std::make_shared<int>(0);
    f.executar = [=](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *longas = 0;
        const QStringList linhas = {antiga + QStringLiteral("_01"), antiga + QStringLiteral("_02"),
                                    antiga + QStringLiteral("_03")};
        if (colunasExistentes(tr, tabela, QStringList{antiga} + linhas).size() != 4)
            throw InterrupcaoFerramenta(u("A base de dados não tem a observação antiga (") + antiga +
                                        u(") para dividir. Nada foi alterado."));
        const QString chave = nota ? QStringLiteral("SERIE, NUMERO") : QStringLiteral("NUMERO");
        db::Query le(tr, QStringLiteral("SELECT %1, %2 FROM %3 WHERE EMPRESA = :EMPRESA ORDER BY %1").arg(chave, antiga, tabela));
        le.setInt("EMPRESA", EmpresaAtual);
        le.open();
        p.iniciar(tabela, le.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE %1 SET %2 = :L1, %3 = :L2, %4 = :L3 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                .arg(tabela, linhas[0], linhas[1], linhas[2]) +
                            (nota ? QStringLiteral(" AND SERIE = :SERIE") : QString()));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const ObservacaoDividida d = DividirObservacao(le.field(antiga).asString());
            antesDeAlterar();
            grava.setString("L1", d.linhas[0]);
            grava.setString("L2", d.linhas[1]);
            grava.setString("L3", d.linhas[2]);
            grava.setInt("EMPRESA", EmpresaAtual);
            grava.setInt("NUMERO", le.field("NUMERO").asInt());
            if (nota)
                grava.setValue("SERIE", le.field("SERIE").value());
            grava.execute();
            ++alterados;
            if (!d.resto.isEmpty())
                ++*longas;
            p.avancar();
        }
        return alterados;
    };
    const QString final = nota ? u("Alteração das Obervações da Nota Fiscal de Venda Concluido. Verifique...")
                               : u("Alteração das Obervações do Pedido de Venda Concluido. Verifique...");
    f.mensagem = [final, longas](int n) {
        QString m = concluido(final, n);
        if (*longas)
            m += u("\r%1 com texto além das três linhas: o texto completo continua na observação antiga.").arg(*longas);
        return m;
    };
    return f;
}

FerramentaSuporte descricaoPedido()
{
    FerramentaSuporte f;
    f.titulo = u("Atualizar descrição dos produtos na tela de Pedidos de Clientes...");
    f.pergunta = u("Desejas atualizar a descrição dos produtos nos itens dos Pedidos de Venda ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        p.iniciar(QStringLiteral("IT_PEDIDO_VENDA"), 0);
        antesDeAlterar();
        db::Query q(tr, QStringLiteral(
                            "UPDATE IT_PEDIDO_VENDA I SET I.DESCRICAO_PRODUTO = (SELECT P.DESCRICAO FROM PRODUTO P "
                            "WHERE P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO) WHERE I.PRODUTO > 1 AND EXISTS "
                            "(SELECT 1 FROM PRODUTO P WHERE P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
                            "AND P.DESCRICAO IS DISTINCT FROM I.DESCRICAO_PRODUTO)") +
                            emEmpresas(QStringLiteral("I.EMPRESA")));
        return static_cast<int>(q.execute());
    };
    f.mensagem = [](int n) { return concluido(u("Descrição dos produtos atualizada nos Pedidos de Venda."), n); };
    return f;
}

// ---------------------------------------------------------------------------
// Commissions

FerramentaSuporte comissaoProduto()
{
    FerramentaSuporte f;
    f.titulo = u("Acerto da Comissão dos Representantes ( Comissão Paga no Produto )...");
    f.pergunta = u("Desejas Realmente Refazer o Cálculo da Comissão dos Representantes ?");
    f.valores = {valorData(u("Data Inicial"), u("Data Inicial não Informado ou Inválido. Verifique...")),
                 valorData(u("Data Final"), u("Data Final não Informado ou Inválido. Verifique..."))};
    f.executar = [](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        db::Query parsis(tr, QStringLiteral("SELECT UTILIZA_COMISSAO_PRODUTO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        parsis.setInt("EMPRESA", EmpresaAtual);
        parsis.open();
        const bool porProduto = !parsis.isEmpty() && parsis.field(0).asString() == QLatin1String("2");
        db::Query itens(tr, QStringLiteral(
                                "SELECT I.NUMERO, I.SEQ, I.PERCENTUAL_COMISSAO, I.TOTAL AS TOTAL_ITEM, C.CLIENTE, "
                                "C.TOTAL_PRODUTO, C.TOTAL, C.VALOR_DESCONTO, C.COMISSAO FROM CONTROLE_INTERNO C "
                                "JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
                                "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIAL AND C.EMISSAO < :FINAL "
                                "ORDER BY I.NUMERO, I.SEQ"));
        itens.setInt("EMPRESA", EmpresaAtual);
        itens.setDate("INICIAL", lerData(v.at(0)));
        itens.setDate("FINAL", lerData(v.at(1)).addDays(1));
        itens.open();
        p.iniciar(QStringLiteral("CONTROLE_INTERNO"), itens.recordCount());
        db::Query titulos(tr, QStringLiteral("SELECT SEQ, VALOR, TIPO_COMISSAO FROM RECEBER WHERE EMPRESA = :EMPRESA "
                                             "AND DOCUMENTO = 'CI' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO "
                                             "AND SERIE = 1 ORDER BY SEQ"));
        db::Query grava(tr, QStringLiteral("UPDATE RECEBER SET COMISSAO_REAL = :COMISSAO_REAL, VALOR_COMISSAO_FATURA = :VALOR "
                                           "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'CI' AND CLIENTE = :CLIENTE "
                                           "AND NUMERO = :NUMERO AND SERIE = 1 AND SEQ = :SEQ"));
        int alterados = 0;
        // One document at a time: its items' commission, then its titles.
        for (itens.first(); !itens.eof();) {
            const int numero = itens.field("NUMERO").asInt();
            const int cliente = itens.field("CLIENTE").asInt();
            const double totalProduto = itens.field("TOTAL_PRODUTO").asDouble();
            const double total = itens.field("TOTAL").asDouble();
            const double desconto = itens.field("VALOR_DESCONTO").asDouble();
            double percentual = itens.field("COMISSAO").asDouble();
            double soma = 0;
            for (; !itens.eof() && itens.field("NUMERO").asInt() == numero; itens.next()) {
                soma += itens.field("TOTAL_ITEM").asDouble() * itens.field("PERCENTUAL_COMISSAO").asDouble() / 100.0;
                p.avancar();
            }
            if (porProduto)
                percentual = PercentualComissaoItens(totalProduto, soma);
            const double real = ComissaoRealTitulo(totalProduto, desconto, percentual, total);
            titulos.setInt("EMPRESA", EmpresaAtual);
            titulos.setInt("CLIENTE", cliente);
            titulos.setInt("NUMERO", numero);
            titulos.open();
            for (titulos.first(); !titulos.eof(); titulos.next()) {
                antesDeAlterar();
                grava.setDouble("COMISSAO_REAL", real);
                if (titulos.field("TIPO_COMISSAO").asString() == QLatin1String("Fatura") && percentual > 0)
                    grava.setDouble("VALOR", ValorComissaoFatura(titulos.field("VALOR").asDouble(), real));
                else
                    grava.setNull("VALOR");
                grava.setInt("EMPRESA", EmpresaAtual);
                grava.setInt("CLIENTE", cliente);
                grava.setInt("NUMERO", numero);
                grava.setInt("SEQ", titulos.field("SEQ").asInt());
                grava.execute();
                ++alterados;
            }
            titulos.close();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Acerto da Comissão dos Representantes Concluído. Verifique..."), n); };
    return f;
}

const QString chavesPagamento = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ");

void vincularTitulo(db::Query& q, const db::Query& origem)
{
    for (const char* c : {"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"})
        q.setValue(QString::fromLatin1(c), origem.field(QString::fromLatin1(c)).value());
}

FerramentaSuporte comissaoZerada()
{
    FerramentaSuporte f;
    f.titulo = u("Calcula Comissão de Titulos que foram Baixados com Comissão Zerada na Liquidação...");
    f.pergunta = u("Desejas Realmente Refazer o Cálculo da Comissão dos Representantes ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        db::Query le(tr, QStringLiteral(
                             "SELECT I.EMPRESA, I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, I.ITEM, I.VALOR, "
                             "R.COMISSAO_REAL FROM IT_RECEBER I JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND "
                             "R.DOCUMENTO = I.DOCUMENTO AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND "
                             "R.SERIE = I.SERIE AND R.SEQ = I.SEQ WHERE R.TIPO_COMISSAO = :TIPO") +
                             emEmpresas(QStringLiteral("I.EMPRESA")) +
                             QStringLiteral(" ORDER BY I.EMPRESA, I.DOCUMENTO, I.CLIENTE, I.NUMERO"));
        le.setString("TIPO", u("Liquidação"));
        le.open();
        p.iniciar(QStringLiteral("IT_RECEBER"), le.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE IT_RECEBER SET VALOR_COMISSAO_LIQUIDACAO = :VALOR_COMISSAO, "
                                           "STATUS_COMISSAO_LIQUIDACAO = 'Creditado' WHERE ") +
                                chavesPagamento + QStringLiteral(" AND ITEM = :ITEM"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            antesDeAlterar();
            vincularTitulo(grava, le);
            grava.setValue("ITEM", le.field("ITEM").value());
            grava.setDouble("VALOR_COMISSAO", os::roundHalfAway(le.field("COMISSAO_REAL").asDouble() / 100.0 *
                                                                   le.field("VALOR").asDouble(),
                                                               3));
            grava.execute();
            ++alterados;
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Titulos atualizados com Sucesso."), n); };
    return f;
}

FerramentaSuporte comissaoIntegral()
{
    FerramentaSuporte f;
    f.titulo = u("Alterar Titulos com Comissão Liquidação para Liquidação Integral...");
    f.pergunta = u("Desejas Realmente alterar o status da Comissão dos Representantes ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        const QString integral = u("Liquidação Integral");
        db::Query representantes(tr, QStringLiteral("SELECT EMPRESA, CADASTRO FROM REPRESENTANTE_VENDA "
                                                    "WHERE TIPO_COMISSAO = :TIPO") + emEmpresas(QStringLiteral("EMPRESA")) +
                                                QStringLiteral(" ORDER BY EMPRESA, CADASTRO"));
        representantes.setString("TIPO", integral);
        representantes.open();
        p.iniciar(u("Titulos a Receber.."), representantes.recordCount());
        db::Query semRecebimento(tr, QStringLiteral(
                                         "UPDATE RECEBER SET TIPO_COMISSAO = :TIPO WHERE EMPRESA = :EMPRESA AND VENDEDOR = :VENDEDOR "
                                         "AND COALESCE(VALOR_RECEBIDO, 0) = 0 AND TIPO_COMISSAO IS DISTINCT FROM :TIPO"));
        int alterados = 0;
        for (representantes.first(); !representantes.eof(); representantes.next()) {
            antesDeAlterar();
            semRecebimento.setString("TIPO", integral);
            semRecebimento.setInt("EMPRESA", representantes.field(0).asInt());
            semRecebimento.setInt("VENDEDOR", representantes.field(1).asInt());
            alterados += static_cast<int>(semRecebimento.execute());
            p.avancar();
        }
        // Titles whose credited payments add up to their value.
        db::Query creditados(tr, QStringLiteral(
                                     "SELECT I.EMPRESA, I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, R.VALOR, R.TIPO_COMISSAO, "
                                     "SUM(COALESCE(I.VALOR, 0) + COALESCE(I.DESCONTO_CONCEDIDO, 0) - COALESCE(I.JUROS_RECEBIDO, 0)) AS PAGO "
                                     "FROM IT_RECEBER I JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO "
                                     "AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ "
                                     "WHERE I.STATUS_COMISSAO_LIQUIDACAO = 'Creditado'") + emEmpresas(QStringLiteral("I.EMPRESA")) +
                                     QStringLiteral(" GROUP BY I.EMPRESA, I.DOCUMENTO, "
                                     "I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, R.VALOR, R.TIPO_COMISSAO "
                                     "ORDER BY I.EMPRESA, I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ"));
        creditados.open();
        p.iniciar(u("Titulos a Recebidos.."), creditados.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE RECEBER SET TIPO_COMISSAO = :TIPO WHERE ") + chavesPagamento);
        for (creditados.first(); !creditados.eof(); creditados.next()) {
            const bool quitado = os::roundHalfAway(creditados.field("VALOR").asDouble(), 3) ==
                                 os::roundHalfAway(creditados.field("PAGO").asDouble(), 3);
            if (quitado && creditados.field("TIPO_COMISSAO").asString() != integral) {
                antesDeAlterar();
                vincularTitulo(grava, creditados);
                grava.setString("TIPO", integral);
                alterados += static_cast<int>(grava.execute());
            }
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Status das Comissões Alteradas com Sucesso."), n); };
    return f;
}

// ---------------------------------------------------------------------------
// Purchases, finance and housekeeping

FerramentaSuporte limpaControles()
{
    FerramentaSuporte f;
    f.titulo = u("Limpa Log dos C.I...");
    // The question names what goes, read before asking.
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        const QString e = emEmpresas(QStringLiteral("EMPRESA"));
        // A cheque that paid a CI title goes with it, unless another title,
        // a payment, a deposit or a transfer still names it.
        QString chequesCi = QStringLiteral("EXISTS (SELECT 1 FROM IT_RECEBER I WHERE I.DOCUMENTO = 'CI' AND "
                                           "I.EMPRESA = C.EMPRESA AND I.CHEQUE_RECEBIDO = C.NUMERO)");
        for (const auto& [tabela, coluna, documento] :
             {std::tuple{"IT_RECEBER", "CHEQUE_RECEBIDO", true}, std::tuple{"IT_RECEBER_CHEQUE_RECEBIDO", "CHEQUE_RECEBIDO", true},
              std::tuple{"IT_CHEQUE_RECEBIDO", "CHEQUE_RECEBIDO", true},
              std::tuple{"IT_NOTA_PARCELA_PAGAMENTO", "CHEQUE_RECEBIDO", false},
              std::tuple{"IT_PAGAR_CHEQUE_RECEBIDO", "CHEQUE_RECEBIDO", false},
              std::tuple{"IT_DEPOSITO_CHEQUE_RECEBIDO", "CHEQUE_RECEBIDO", false},
              std::tuple{"IT_CHEQUE_RECEBIDO_TRANSF", "CHEQUE_RECEBIDO", false},
              std::tuple{"IT_ADIANT_PAG_CHEQUE_RECEB", "CHEQUE", false}})
            chequesCi += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 U WHERE U.EMPRESA = C.EMPRESA AND U.%2 = C.NUMERO%3)")
                             .arg(QLatin1String(tabela), QLatin1String(coluna),
                                  documento ? QStringLiteral(" AND U.DOCUMENTO <> 'CI'") : QString());
        chequesCi += emEmpresas(QStringLiteral("C.EMPRESA"));
        db::Query contagem(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE 1 = 1%1), "
                                              "(SELECT COUNT(*) FROM RECEBER WHERE DOCUMENTO = 'CI'%1), "
                                              "(SELECT COUNT(*) FROM IT_RECEBER WHERE DOCUMENTO = 'CI'%1), "
                                              "(SELECT COUNT(*) FROM CHEQUE_RECEBIDO C WHERE %2) FROM RDB$DATABASE")
                                   .arg(e, chequesCi));
        contagem.open();
        const QString pergunta =
            u("Serão excluídos, em todas as empresas, %1 controle(s) interno(s), %2 título(s), %3 pagamento(s) e %4 "
              "cheque(s) recebido(s). Esta operação não pode ser desfeita.\r\rConfirma a Limpeza do LOG?")
                .arg(contagem.field(0).asInt())
                .arg(contagem.field(1).asInt())
                .arg(contagem.field(2).asInt())
                .arg(contagem.field(3).asInt());
        if (!Confirmar(pergunta))
            throw InterrupcaoFerramenta(QString());
        if (Confirmar(u("Deseja fazer a cópia de segurança do banco de dados antes da limpeza?")))
            AbrirFormulario(QStringLiteral("TfrmBackup"), nullptr, true);
        p.iniciar(u("Limpando LOGs do Sistema. Aguarde..."), 7);
        int alterados = 0;
        const auto apagar = [&](const QString& sql) {
            antesDeAlterar();
            db::Query q(tr, sql);
            alterados += static_cast<int>(q.execute());
            p.avancar();
        };
        apagar(QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO WHERE 1 = 1") + e);
        apagar(QStringLiteral("DELETE FROM CONTROLE_INTERNO WHERE 1 = 1") + e);
        apagar(QStringLiteral("DELETE FROM CHEQUE_RECEBIDO C WHERE ") + chequesCi);
        for (const char* t : {"IT_RECEBER_CHEQUE_RECEBIDO", "IT_RECEBER_OCORRENCIA_TITULO", "IT_RECEBER", "RECEBER"})
            apagar(QStringLiteral("DELETE FROM %1 WHERE DOCUMENTO = 'CI'").arg(QString::fromLatin1(t)) + e);
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Limpeza do LOG executada com sucesso..."), n); };
    return f;
}

FerramentaSuporte unidadesProdutos()
{
    FerramentaSuporte f;
    f.titulo = u("Importar Unidades dos Produtos para o Cadastro de Unidades...");
    f.pergunta = u("Confirma a Importação das unidades do Cadastro de Produtos para o Cadastro de Unidades de Medida ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        // Each company's products give that company's missing units.
        db::Query le(tr, QStringLiteral("SELECT DISTINCT P.EMPRESA, P.UNIDADE FROM PRODUTO P WHERE TRIM(P.UNIDADE) <> ''") +
                             emEmpresas(QStringLiteral("P.EMPRESA")) + QStringLiteral(" "
                                        "AND NOT EXISTS (SELECT 1 FROM UNIDADE_MEDIDA U WHERE U.EMPRESA = P.EMPRESA AND "
                                        "UPPER(U.CADASTRO) = UPPER(P.UNIDADE)) ORDER BY 1, 2"));
        le.open();
        p.iniciar(u("Atualizando o Cadastro de Unidades de Medida. Aguarde..."), le.recordCount());
        db::Query grava(tr, QStringLiteral("INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) "
                                           "SELECT :EMPRESA, :UNIDADE, :UNIDADE, '1' FROM RDB$DATABASE WHERE NOT EXISTS "
                                           "(SELECT 1 FROM UNIDADE_MEDIDA U WHERE U.EMPRESA = :EMPRESA AND UPPER(U.CADASTRO) = UPPER(:UNIDADE))"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            antesDeAlterar();
            grava.setInt("EMPRESA", le.field(0).asInt());
            grava.setString("UNIDADE", le.field(1).asString());
            alterados += static_cast<int>(grava.execute());
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Atualização do Cadastro de Unidades de Medida executada com sucesso..."), n); };
    return f;
}

FerramentaSuporte ultimoCusto()
{
    FerramentaSuporte f;
    f.titulo = u("Acerto do Ultimo Custo dos Materiais pelas Compras por Periodo...");
    f.pergunta = u("Desejas Realmente alterar o Último Custo dos Materiais?");
    f.valores = {valorData(u("Informe a Data Inicial das Notas de Compras"),
                           u("Data Inicial não Informada ou Inválida. Verifique..."), true),
                 valorData(u("Informe a Data Final das Notas de Compras"),
                           u("Data Final não Informada ou Inválida. Verifique..."), true)};
    f.executar = [](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        // The item's own ICMS where this database keeps it.
        const QString icmsItem = colunasExistentes(tr, QStringLiteral("IT_ENTRADA"), {QStringLiteral("PRO_COMPRA_VALOR_ICMS")}).isEmpty()
                                     ? QStringLiteral("CAST(0 AS DOUBLE PRECISION)")
                                     : QStringLiteral("I.PRO_COMPRA_VALOR_ICMS");
        // Each invoice's own company's tax regime.
        db::Query le(tr, QStringLiteral(
                             "SELECT E.EMPRESA, I.MATERIA_PRIMA, %1 AS PRO_COMPRA_VALOR_ICMS, P.COMPRA_PRECO, P.COMPRA_VALOR_IPI, "
                             "P.COMPRA_VALOR_SUBSTITUICAO, P.COMPRA_VALOR_ICMS, P.COMPRA_FRETE, P.COMPRA_CONHECIMENTO_FRETE, "
                             "P.COMPRA_OUTRAS_DESPESAS, P.COMPRA_DESCONTO, P.COMPRA_DESCONTO_TOTAL, P.COMPRA_VALOR_PIS_COFINS, "
                             "S.REGIME_TRIBUTARIO FROM ENTRADA E JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO "
                             "JOIN PRODUTO P ON P.EMPRESA = E.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA "
                             "LEFT JOIN PARSIS S ON S.EMPRESA = E.EMPRESA "
                             "WHERE E.RECEBIMENTO >= :INICIAL AND E.RECEBIMENTO < :FINAL%2 ORDER BY E.EMPRESA, E.RECEBIMENTO, I.SEQ")
                             .arg(icmsItem, emEmpresas(QStringLiteral("E.EMPRESA"))));
        le.setDate("INICIAL", lerData(v.at(0)));
        le.setDate("FINAL", lerData(v.at(1)).addDays(1));
        le.open();
        p.iniciar(u("Período de ") + v.at(0) + u(" até ") + v.at(1), le.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE PRODUTO SET COMPRA_ULTIMO_CUSTO = :CUSTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const auto d = [&le](const char* c) { return le.field(QString::fromLatin1(c)).asDouble(); };
            ComponentesCompra c;
            c.preco = d("COMPRA_PRECO");
            c.ipi = d("COMPRA_VALOR_IPI");
            c.substituicao = d("COMPRA_VALOR_SUBSTITUICAO");
            c.icms = d("COMPRA_VALOR_ICMS");
            c.frete = d("COMPRA_FRETE");
            c.conhecimentoFrete = d("COMPRA_CONHECIMENTO_FRETE");
            c.outrasDespesas = d("COMPRA_OUTRAS_DESPESAS");
            c.desconto = d("COMPRA_DESCONTO");
            c.descontoTotal = d("COMPRA_DESCONTO_TOTAL");
            c.pisCofins = d("COMPRA_VALOR_PIS_COFINS");
            const bool simples = le.field("REGIME_TRIBUTARIO").asInt() == 1;
            antesDeAlterar();
            grava.setDouble("CUSTO", CustoUltimaCompra(c, d("PRO_COMPRA_VALOR_ICMS"), simples));
            grava.setInt("EMPRESA", le.field("EMPRESA").asInt());
            grava.setInt("CADASTRO", le.field("MATERIA_PRIMA").asInt());
            grava.execute();
            ++alterados;
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Último custo dos materiais atualizado com sucesso."), n); };
    return f;
}

bool contaValida(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    return digitos.match(texto.trimmed()).hasMatch();
}

FerramentaSuporte saldoConta()
{
    FerramentaSuporte f;
    f.titulo = u("Acerta saldo IT_CONTA na Ordem de Data e Numero ( Lançamento Retroativo ) ...");
    f.pergunta = u("Deseja realmente atualizar os saldos das contas por ordem de data e lançamento?");
    ValorFerramenta conta;
    conta.rotulo = u("Informe a Conta");
    conta.valido = contaValida;
    conta.mensagemInvalido = u("Conta não Informada ou Inválida. Verifique...");
    f.valores = {conta};
    f.executar = [](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        QDate inicio(2000, 1, 1);
        if (Confirmar(u("Deseja informar uma data de inicio do acerto do Saldo?"))) {
            ModoPesquisa = QStringLiteral("d");
            TextoPesquisa.clear();
            RotuloPesquisa = u("Data Inicio");
            const bool informado = MostrarConsulta();
            inicio = lerData(TextoPesquisa);
            if (!informado || !inicio.isValid())
                throw InterrupcaoFerramenta(u("Data de Inicio não Informada ou Inválida. Verifique..."));
        }
        const int numeroConta = v.at(0).trimmed().toInt();
        // The account is held first, as the postings hold it.
        db::Query trava(tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA WITH LOCK"));
        trava.setInt("EMPRESA", EmpresaAtual);
        trava.setInt("CONTA", numeroConta);
        trava.open();
        if (trava.isEmpty())
            throw InterrupcaoFerramenta(u("Conta %1 não cadastrada. Verifique...").arg(numeroConta));
        db::Query le(tr, QStringLiteral("SELECT NUMERO, CREDITO, DEBITO, SALDO FROM IT_CONTA WHERE EMPRESA = :EMPRESA "
                                        "AND CONTA = :CONTA AND DATA >= :INICIO ORDER BY DATA, NUMERO"));
        le.setInt("EMPRESA", EmpresaAtual);
        le.setInt("CONTA", numeroConta);
        le.setDate("INICIO", inicio);
        le.open();
        p.iniciar(QStringLiteral("IT_CONTA"), le.recordCount());
        if (le.isEmpty())
            return 0; // nothing from that day on: the account keeps its balance
        db::Query grava(tr, QStringLiteral("UPDATE IT_CONTA SET SALDO = :SALDO WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA AND NUMERO = :NUMERO"));
        double saldo = le.field("SALDO").asDouble();
        int alterados = 0;
        for (le.next(); !le.eof(); le.next()) {
            saldo = os::roundHalfAway(saldo + le.field("CREDITO").asDouble() - le.field("DEBITO").asDouble(), 2);
            if (le.field("SALDO").isNull() || le.field("SALDO").asDouble() != saldo) {
                antesDeAlterar();
                grava.setDouble("SALDO", saldo);
                grava.setInt("EMPRESA", EmpresaAtual);
                grava.setInt("CONTA", numeroConta);
                grava.setInt("NUMERO", le.field("NUMERO").asInt());
                grava.execute();
                ++alterados;
            }
            p.avancar();
        }
        db::Query conta(tr, QStringLiteral("UPDATE CONTA SET SALDO = :SALDO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
        conta.setDouble("SALDO", os::roundHalfAway(saldo, 2));
        conta.setInt("EMPRESA", EmpresaAtual);
        conta.setInt("CONTA", numeroConta);
        conta.execute();
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Saldos Atualizados com sucesso..."), n); };
    return f;
}

// ---------------------------------------------------------------------------
// Purchase due dates, producer value, access keys

struct ResultadoVencimentos {
    int erros = 0;
    QStringList motivos;
};

FerramentaSuporte vencimentosCompra()
{
    FerramentaSuporte f;
    f.titulo = u("Gerar Vencimentos na Nota Fiscal de Compra...");
    f.pergunta = u("Desejas Realmente Gerar os Vencimentos na Nota Fiscal de Compra ?");
    auto resultado = std::make_shared<ResultadoVencimentos>();
    f.executar = [resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        db::Query notas(tr, QStringLiteral("SELECT E.EMPRESA, E.NUMERO, E.NOTA, E.SERIE, E.FORNECEDOR FROM ENTRADA E "
                                           "WHERE NOT EXISTS (SELECT 1 FROM IT_ENTRADA_VENCIMENTO V WHERE V.EMPRESA = E.EMPRESA "
                                           "AND V.NUMERO = E.NUMERO)") + emEmpresas(QStringLiteral("E.EMPRESA")) +
                                QStringLiteral(" ORDER BY E.EMPRESA, E.NUMERO"));
        notas.open();
        p.iniciar(u("Gerando os Vencimentos..."), notas.recordCount());
        db::Query titulos(tr, QStringLiteral("SELECT SEQ, EMISSAO, VENCIMENTO, VALOR FROM PAGAR WHERE EMPRESA = :EMPRESA "
                                             "AND DOCUMENTO = 'NF' AND FORNECEDOR = :FORNECEDOR AND SERIE = :SERIE "
                                             "AND NUMERO = :NOTA ORDER BY SEQ"));
        db::Query grava(tr, QStringLiteral("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, DIAS, VENCIMENTO, VALOR) "
                                           "VALUES (:EMPRESA, :NUMERO, :SEQ, :EMISSAO, :DIAS, :VENCIMENTO, :VALOR)"));
        int alterados = 0;
        for (notas.first(); !notas.eof(); notas.next()) {
            titulos.setInt("EMPRESA", notas.field("EMPRESA").asInt());
            titulos.setValue("FORNECEDOR", notas.field("FORNECEDOR").value());
            titulos.setValue("SERIE", notas.field("SERIE").value());
            titulos.setValue("NOTA", notas.field("NOTA").value());
            titulos.open();
            for (titulos.first(); !titulos.eof(); titulos.next()) {
                // A title that cannot give its row is counted and the others kept.
                antesDeAlterar();
                const QString erro = gravarLinha(tr, [&] {
                    const QDate emissao = titulos.field("EMISSAO").asDate();
                    const QDate vencimento = titulos.field("VENCIMENTO").asDate();
                    if (!emissao.isValid() || !vencimento.isValid())
                        throw std::runtime_error(u("título %1 sem emissão ou vencimento")
                                                     .arg(titulos.field("SEQ").asInt())
                                                     .toStdString());
                    grava.setInt("EMPRESA", notas.field("EMPRESA").asInt());
                    grava.setInt("NUMERO", notas.field("NUMERO").asInt());
                    grava.setInt("SEQ", titulos.field("SEQ").asInt());
                    grava.setDate("EMISSAO", emissao);
                    grava.setDate("VENCIMENTO", vencimento);
                    grava.setInt("DIAS", static_cast<int>(emissao.daysTo(vencimento)));
                    grava.setDouble("VALOR", os::roundHalfAway(titulos.field("VALOR").asDouble(), 2));
                    grava.execute();
                    ++alterados;
                });
                if (!erro.isEmpty()) {
                    ++resultado->erros;
                    resultado->motivos << u("Nota %1 (empresa %2): %3")
                                              .arg(notas.field("NUMERO").asInt())
                                              .arg(notas.field("EMPRESA").asInt())
                                              .arg(erro);
                }
            }
            titulos.close();
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [resultado](int n) {
        QString m = concluido(u("Vencimentos da Nota Fiscal de Compra Gerado. Verifique..."), n) +
                    u("\rQuantidade de Erros ==>  %1").arg(resultado->erros);
        if (!resultado->motivos.isEmpty())
            m += QStringLiteral("\r") + resultado->motivos.mid(0, 20).join(QStringLiteral("\r"));
        return m;
    };
    return f;
}

FerramentaSuporte valorProdutor()
{
    FerramentaSuporte f;
    f.titulo = u("Ratear Valor do Produtor nos Itens da Nota Fiscal de Venda...");
    f.pergunta = u("Desejas Realmente Ratear o Valor do Produtor na Nota Fiscal de Venda ?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        db::Query notas(tr, QStringLiteral("SELECT EMPRESA, SERIE, NUMERO, TOTAL_PRODUTO, VALOR_PRODUTOR FROM NOTA "
                                           "WHERE VALOR_PRODUTOR > 0") + emEmpresas(QStringLiteral("EMPRESA")) +
                                QStringLiteral(" ORDER BY EMPRESA, SERIE, NUMERO"));
        notas.open();
        p.iniciar(QStringLiteral("IT_NOTA"), notas.recordCount());
        db::Query itens(tr, QStringLiteral("SELECT SEQ, TOTAL FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                           "AND NUMERO = :NUMERO ORDER BY SEQ"));
        db::Query grava(tr, QStringLiteral("UPDATE IT_NOTA SET VALOR_PRODUTOR_RATEADO = :VALOR WHERE EMPRESA = :EMPRESA "
                                           "AND SERIE = :SERIE AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        int alterados = 0;
        for (notas.first(); !notas.eof(); notas.next()) {
            for (const char* c : {"EMPRESA", "SERIE", "NUMERO"}) {
                itens.setValue(QString::fromLatin1(c), notas.field(QString::fromLatin1(c)).value());
                grava.setValue(QString::fromLatin1(c), notas.field(QString::fromLatin1(c)).value());
            }
            itens.open();
            std::vector<double> totais;
            QList<int> seqs;
            for (itens.first(); !itens.eof(); itens.next()) {
                totais.push_back(itens.field("TOTAL").asDouble());
                seqs << itens.field("SEQ").asInt();
            }
            itens.close();
            const std::vector<double> partes = RatearValorProdutor(notas.field("VALOR_PRODUTOR").asDouble(),
                                                                   notas.field("TOTAL_PRODUTO").asDouble(), totais);
            for (int i = 0; i < seqs.size(); ++i) {
                antesDeAlterar();
                grava.setInt("SEQ", seqs[i]);
                grava.setDouble("VALOR", partes[static_cast<size_t>(i)]);
                grava.execute();
                ++alterados;
            }
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Atualização do Rateio Concluído. Verifique..."), n); };
    return f;
}

QString pastaEmpresa(const QString& base, int empresa)
{
    return QDir(PastaServidor).filePath(base + QStringLiteral("/Empresa_") +
                                        QStringLiteral("%1").arg(empresa, 3, 10, QLatin1Char('0')));
}

FerramentaSuporte mascaraChave()
{
    FerramentaSuporte f;
    f.titulo = u("Incluir a Mascara na Chave de Acesso da NFe/CTe...");
    f.pergunta = u("Desejas Realmente Incluir a Mascara da Chave de Acesso da NFe/CTe ?");
    auto movidos = std::make_shared<QList<ArquivoCopiado>>();
    f.executar = [movidos](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        movidos->clear();
        db::Query empresas(tr, QStringLiteral("SELECT EMPRESA FROM PARSIS WHERE 1 = 1") + emEmpresas(QStringLiteral("EMPRESA")) +
                                   QStringLiteral(" ORDER BY EMPRESA"));
        empresas.open();
        for (empresas.first(); !empresas.eof(); empresas.next()) {
            const QString pasta = pastaEmpresa(QStringLiteral("Arquivo_XML_Compra"), empresas.field(0).asInt());
            if (!QDir().mkpath(pasta))
                throw InterrupcaoFerramenta(u("O Sistema não Conseguiu criar o Diretório ") +
                                            QDir::toNativeSeparators(pasta) + u("\r\n\nA Importação será Abortada."));
        }
        db::Query notas(tr, QStringLiteral("SELECT EMPRESA, NUMERO, IDENTIFICACAO_XML FROM ENTRADA "
                                           "WHERE CHAR_LENGTH(TRIM(IDENTIFICACAO_XML)) = 44") + emEmpresas(QStringLiteral("EMPRESA")) +
                                QStringLiteral(" ORDER BY EMPRESA, NUMERO"));
        notas.open();
        p.iniciar(u("Atualizando os Dados..."), notas.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = :CHAVE WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        int alterados = 0;
        for (notas.first(); !notas.eof(); notas.next()) {
            const QString chave = notas.field("IDENTIFICACAO_XML").asString().trimmed();
            const auto mascarada = MascararChaveAcesso(chave);
            if (!mascarada)
                continue;
            const int empresa = notas.field("EMPRESA").asInt();
            antesDeAlterar();
            grava.setString("CHAVE", *mascarada);
            grava.setInt("EMPRESA", empresa);
            grava.setInt("NUMERO", notas.field("NUMERO").asInt());
            grava.execute();
            ++alterados;
            // The copy is made now; the old file goes only after the commit.
            const QString antigo = pastaEmpresa(QStringLiteral("NFe_Compra"), empresa) + QLatin1Char('/') + chave +
                                   QStringLiteral(".xml");
            if (QFileInfo::exists(antigo)) {
                copiarArquivo(antigo,
                              pastaEmpresa(QStringLiteral("Arquivo_XML_Compra"), empresa) + QLatin1Char('/') + *mascarada +
                                  QStringLiteral(".xml"),
                              *movidos);
            }
            p.avancar();
        }
        return alterados;
    };
    f.aposGravar = [movidos] { removerOriginais(*movidos); };
    f.mensagem = [movidos](int n) {
        return concluido(u("Atualização da Mascara Concluida. Verifique..."), n) +
               u("\r%1 arquivo(s) XML movido(s) para a pasta nova.").arg(movidos->size());
    };
    return f;
}

// ---------------------------------------------------------------------------
// Passwords and item texts

FerramentaSuporte criptografarSenhas()
{
    FerramentaSuporte f;
    f.titulo = u("Criptografar Senhas dos Usuários");
    f.aviso = u("ATENÇÃO!!! As senhas gravadas em texto ou em Base64 serão substituídas pelo hash da senha; as "
                "senhas já em hash ficam como estão.");
    f.pergunta = u("Deseja realmente criptografar as senhas de todos os usuários?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        db::Query le(tr, QStringLiteral("SELECT CADASTRO, SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
        le.setInt("EMPRESA", EmpresaAtual);
        le.open();
        p.iniciar(QStringLiteral("USUARIO_SISTEMA"), le.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE USUARIO_SISTEMA SET SENHA = :SENHA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const QString armazenada = le.field("SENHA").asString().trimmed();
            if (!armazenada.isEmpty() && !SenhaEmHash(armazenada)) {
                const QString hash = HashSenhaLegivel(armazenada, true);
                if (hash.isEmpty())
                    throw std::runtime_error(u("Erro ao gerar o hash da senha do usuário %1")
                                                 .arg(le.field("CADASTRO").asInt())
                                                 .toStdString());
                antesDeAlterar();
                grava.setString("SENHA", hash);
                grava.setInt("EMPRESA", EmpresaAtual);
                grava.setInt("CADASTRO", le.field("CADASTRO").asInt());
                grava.execute();
                ++alterados;
            }
            p.avancar();
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Senhas criptografadas com sucesso!!!"), n); };
    return f;
}

FerramentaSuporte decriptografarSenhas()
{
    FerramentaSuporte f;
    f.titulo = u("Decriptografar Senhas dos Usuários");
    f.executar = [](db::Transaction&, const QStringList&, ProgressoFerramenta&) -> int {
        throw InterrupcaoFerramenta(u("As senhas são armazenadas com hash e não podem ser decriptografadas."));
    };
    return f;
}

FerramentaSuporte textoItens(const QString& titulo, const QString& pergunta, const QString& progresso,
                             const QString& tabela, const QString& coluna, const QString& sql, const QString& final)
{
    FerramentaSuporte f;
    f.titulo = titulo;
    f.pergunta = pergunta;
    f.executar = [=](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        if (colunasExistentes(tr, tabela, {coluna}).isEmpty())
            throw InterrupcaoFerramenta(u("A tabela %1 não tem a coluna %2 nesta base de dados. Nada foi alterado.").arg(tabela, coluna));
        p.iniciar(progresso, 0);
        antesDeAlterar();
        db::Query q(tr, sql);
        q.setInt("EMPRESA", EmpresaAtual);
        return static_cast<int>(q.execute());
    };
    f.mensagem = [final](int n) { return concluido(final, n); };
    return f;
}

QString sqlDescricaoRequisicao(const char* tabela)
{
    return QStringLiteral("UPDATE %1 I SET I.DESCRICAO = (SELECT P.DESCRICAO FROM PRODUTO P WHERE P.EMPRESA = I.EMPRESA "
                          "AND P.CADASTRO = I.MATERIA_PRIMA) WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA > 1")
        .arg(QString::fromLatin1(tabela));
}

// The sector times in their numbered form, by the upgrade's own conversion
// (its structure changes commit one by one; a run that stopped resumes).
FerramentaSuporte tempoSetor()
{
    FerramentaSuporte f;
    f.titulo = u("Corrigir Tabela de Tempo por Setor");
    f.pergunta = u("Executar a função para corrigir a tabela Tempo por Setor do Cadastro de Produto (Criar o campo SEQ)?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        const bool numerada = !colunasExistentes(tr, QStringLiteral("PRODUTO_TEMPO_SETOR"), {QStringLiteral("SEQ")}).isEmpty();
        const bool copia = contar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                                     "'PRODUTO_TEMPO_SETOR_COPIA'")) > 0;
        if (numerada && !copia)
            throw InterrupcaoFerramenta(u("A tabela de Tempo por Setor já tem o campo SEQ. Nada foi alterado."));
        p.iniciar(QStringLiteral("PRODUTO_TEMPO_SETOR"), 0);
        tr.commit();
        auto log = std::make_shared<LogAtualizacao>(PastaServidor, QDateTime::currentDateTime());
        try {
            AtualizacaoEsquema conversao(dm->Interbase, log, QString(), UsuarioAtual);
            ConverterTempoSetor(conversao);
        } catch (const std::exception& e) {
            // What was done stays: the rows are kept in the copy, and the next run resumes from it.
            log->fechar();
            throw InterrupcaoFerramenta(u("A correção da tabela de Tempo por Setor parou: ") + QString::fromUtf8(e.what()) +
                                        u("\rAs linhas estão guardadas em PRODUTO_TEMPO_SETOR_COPIA; execute a função "
                                          "novamente para continuar. Log: ") +
                                        log->caminho());
        }
        log->fechar();
        tr.start();
        return contar(tr, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_TEMPO_SETOR"));
    };
    f.mensagem = [](int n) { return u("Alteração concluida.\r%1 tempo(s) por setor na tabela nova.").arg(n); };
    return f;
}

} // namespace

void RegistrarReparosDocumentos(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_baixa_pedido_previsao"), baixaPrevisao);
    registrar(QStringLiteral("Tfrmsuporte_baixa_pedido_lote"), baixaLote);
    registrar(QStringLiteral("Tfrmsuporte_baixa_pedido_documentos"), baixaDocumentos);
    registrar(QStringLiteral("Tfrmsuporte_observacoes_pedido"), [] { return observacoes(false); });
    registrar(QStringLiteral("Tfrmsuporte_observacoes_nota"), [] { return observacoes(true); });
    registrar(QStringLiteral("Tfrmsuporte_descricao_pedido"), descricaoPedido);
    registrar(QStringLiteral("Tfrmsuporte_comissao_produto"), comissaoProduto);
    registrar(QStringLiteral("Tfrmsuporte_comissao_zerada"), comissaoZerada);
    registrar(QStringLiteral("Tfrmsuporte_comissao_integral"), comissaoIntegral);
    registrar(QStringLiteral("Tfrmsuporte_limpa_log_ci"), limpaControles);
    registrar(QStringLiteral("Tfrmsuporte_unidades_produtos"), unidadesProdutos);
    registrar(QStringLiteral("Tfrmsuporte_ultimo_custo_materiais"), ultimoCusto);
    registrar(QStringLiteral("Tfrmsuporte_saldo_it_conta"), saldoConta);
    registrar(QStringLiteral("Tfrmsuporte_vencimentos_compra"), vencimentosCompra);
    registrar(QStringLiteral("Tfrmsuporte_valor_produtor"), valorProdutor);
    registrar(QStringLiteral("Tfrmsuporte_mascara_chave_acesso"), mascaraChave);
    registrar(QStringLiteral("Tfrmsuporte_tempo_setor"), tempoSetor);
    registrar(QStringLiteral("Tfrmsuporte_criptografar_senhas"), criptografarSenhas);
    registrar(QStringLiteral("Tfrmsuporte_decriptografar_senhas"), decriptografarSenhas);
    registrar(QStringLiteral("Tfrmsuporte_descricao_requisicao"), [] {
        return textoItens(u("Buscar Descrição dos Produtos na Requisição de Materiais..."),
                          u("Confirma acerto da Descrição dos Materiais na tela de Requisição?"),
                          u("Buscando Descrição dos Materiais. Aguarde..."), QStringLiteral("IT_REQUISICAO_MATERIAL"),
                          QStringLiteral("DESCRICAO"), sqlDescricaoRequisicao("IT_REQUISICAO_MATERIAL"),
                          u("Descrição dos Materiais importadas com sucesso..."));
    });
    registrar(QStringLiteral("Tfrmsuporte_descricao_requisicao_cliente"), [] {
        return textoItens(u("Buscar Descrição dos Produtos na Requisição de Materiais por Cliente..."),
                          u("Confirma acerto da Descrição dos Materiais na tela de Requisição por Cliente?"),
                          u("Buscando Descrição dos Materiais. Aguarde..."), QStringLiteral("IT_REQUISICAO_MATERIAL_CLIENTE"),
                          QStringLiteral("DESCRICAO"), sqlDescricaoRequisicao("IT_REQUISICAO_MATERIAL_CLIENTE"),
                          u("Descrição dos Materiais importadas com sucesso..."));
    });
    registrar(QStringLiteral("Tfrmsuporte_referencia_orcamento"), [] {
        return textoItens(u("Buscar Referência dos Produtos no Orçamento..."),
                          u("Confirma acerto da Referência dos Materiais na tela de Orçamento?"),
                          u("Buscando Referência dos Produtos. Aguarde..."), QStringLiteral("IT_ORCAMENTO"),
                          QStringLiteral("REFERENCIA"),
                          QStringLiteral("UPDATE IT_ORCAMENTO I SET I.REFERENCIA = (SELECT P.REFERENCIA FROM PRODUTO P "
                                         "WHERE P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO) WHERE I.EMPRESA = :EMPRESA"),
                          u("Referencia dos Produtos importadas com sucesso..."));
    });
}

} // namespace reparos
