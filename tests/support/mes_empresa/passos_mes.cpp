#include "tests/support/mes_empresa/passos_mes.h"

#include "platform/db/query.h"
#include "purchase_invoice/busca_produto.h"
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/importacao_xml_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "collection/baixa_retorno.h"
#include "collection_engine/tests/fixtura_cobranca.h"
#include "frames/cadastro_base.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "collection/emissao_boleto.h"
#include "collection/lote_boleto.h"
#include "invoice/importacao_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/vencimentos_nota.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "payables/baixa_cheque_pagar.h"
#include "parties/ucad_fornecedor.h"
#include "production/ordem_producao.h"
#include "production/umov_ordem_producao_madereira.h"
#include "products/regras_produto.h"
#include "sales/orcamento.h"
#include "sales/umov_orcamento.h"
#include "sales/telas_sales.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/importacao_documentos.h"
#include "production/producao_madereira.h"
#include "purchasing/pedido_compra.h"
#include "purchasing/umov_pedido_compra.h"
#include "stock/itens_requisicao.h"
#include "stock/umov_requisicao_materiais.h"
#include "tests/support/mes_empresa/cadastros_produtos.h"
#include "tests/support/mes_empresa/passos_telas.h"
#include "treasury/cheques_emitidos.h"
#include "services/relogio.h"
#include "tests/support/mes_empresa/cadastro_tela.h"
#include "tests/support/mes_empresa/cadastros_parceiros.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include "platform/db/memory_table.h"

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace mes_empresa {
namespace passos_detalhe {

// A screen shown offscreen as the user opens it, the active window.
void Mostrar(QWidget& tela)
{
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
}

// A field entered, what it held replaced by the typed text, and left for the
// next one (as Tab leaves it), so the screen reacts to what was typed.
void Digitar(QLineEdit* campo, const QString& texto, QWidget* seguinte)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    seguinte->setFocus();
    QApplication::processEvents();
}

void Executar(const db::Database& banco, const QString& sql, const QVariantMap& parametros)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setValue(it.key(), it.value());
    q.execute();
    tr.commit();
}

[[noreturn]] void Falhar(const QString& passo, const QString& motivo)
{
    throw std::runtime_error((passo + QStringLiteral(": ") + motivo).toStdString());
}

// Every row of a query as "a|b|c" lines.
QStringList Linhas(const db::Database& banco, const QString& sql, int empresa)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("E"), empresa);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        r << campos.join(QLatin1Char('|'));
    }
    tr.commit();
    return r;
}

} // namespace passos_detalhe

using namespace passos_detalhe;

void Registrar(const db::Database& banco, int empresa, bool tabelasPublicas)
{
    const QVariantMap e{{"E", empresa}};
    // The company as its parameters screen keeps it: name, CNPJ, state
    // registration and address, the fiscal data the month's tax files ask
    // for (the EFD profile and activity, the accountant), and the graphic
    // boletos its documents' "Boleto" issues.
    Executar(banco,
             "UPDATE OR INSERT INTO PARSIS (EMPRESA, CNPJ, INSTITUICAO, ESTADO, CFOP_COMPRA_INTERNA, "
             "CFOP_COMPRA_EXTERNA, FATURAMENTO_OPERACIONAL_ENTRADA, NOTA_SERIE, UTILIZA_NFE, BAIXA_PEDIDO_VENDA, IE, "
             "CIDADE, CODIGO_CIDADE, ENDERECO, NUMERO, BAIRRO, CEP, FONE, FAX, RESPONSAVEL, EMAIL, PERFIL_EFD, "
             "INDICADOR_TIPO_ATIVIDADE_EFD, TIPO_ESTABELECIMENTO_INDUSTRIA, NOME_CONTABILISTA, CPF_CONTABILISTA, "
             "CRC_CONTABILISTA, EMAIL_CONTABILIDADE, CIDADE_CONTABILIDADE, USA_BOLETO, OPCAO_BOLETO_BANCARIO) VALUES (:E, "
             ":CNPJ, 'MOVEIS PLANALTO INDUSTRIA SA', 'PR', '1.102.01', '2.102.01', 'Nota Fiscal', 1, '2', 'Nota Fiscal', "
             "'1234567850', "
             "'CURITIBA', 4106902, 'RUA DAS OFICINAS', 1200, 'CIC', '81.460-000', '(041) 3222-1100', '', 'ANA PAULA', "
             "'fiscal@planalto.ind.br', 'A - Perfil A', '0 - Industrial ou Equiparado a Industrial;', '01 - "
             "Industrial - Transformação', 'JOSE CONTADOR', '111.444.777-35', 'PR-012345/O-1', "
             "'contador@escritorio.com.br', 4106902, '2', 'WINDOWS') MATCHING (EMPRESA)",
             {{"E", empresa}, {"CNPJ", CnpjEmpresa}});
    if (tabelasPublicas) {
        // Shared tables: the places and fiscal models the month names.
        Executar(banco, "UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)", {});
        Executar(banco,
                 "UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, PAIS, CODIGO_ESTADO_IBGE) VALUES (4209102, "
                 "'JOINVILLE', 'SC', 1058, 42) MATCHING (CADASTRO)",
                 {});
        Executar(banco,
                 "UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, PAIS, CODIGO_ESTADO_IBGE) VALUES (4106902, "
                 "'CURITIBA', 'PR', 1058, 41) MATCHING (CADASTRO)",
                 {});
        Executar(banco,
                 "UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
                 "ELETRONICA') MATCHING (CADASTRO)",
                 {});
        // The payment indicator of documents paid in instalments, a shared
        // table the user fills (the freight modalities come with the installation).
        Executar(banco,
                 "UPDATE OR INSERT INTO INDICADOR_FORMA_PAGAMENTO (CADASTRO, DESCRICAO, INDICADOR_TIPO_PAGAMENTO, INATIVO) "
                 "VALUES (:I, 'PAGAMENTO A PRAZO', 1, '1') MATCHING (CADASTRO)",
                 {{"I", IndicadorPagamentoPrazo}});
    }
    // The chart of accounts as its screen stores each account (active,
    // listed in the result statement, not in the expense map): the first
    // levels the cash-flow statement sums, receipts and expenses, and the
    // accounts the month posts to.
    for (const auto& [codigo, descricao, tipo, lancamento] :
         {std::tuple{"01.  .  .  .   ", "RECEITAS", "Sintético", "Receita"},
          std::tuple{"01.01.01.01.001", "VENDAS", "Analítico", "Receita"},
          std::tuple{"30.  .  .  .   ", "DESPESAS", "Sintético", "Despesa"},
          std::tuple{"30.10.20.00.001", "MATERIAIS", "Analítico", ""}})
        Executar(banco,
                 "INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO, INATIVO, "
                 "LISTA_CONSUMO_MAPA_DESPESA, LISTA_DEMONSTRATIVO_RESULTADO) VALUES (:E, :C, :D, :T, :L, '1', '1', '2')",
                 {{"E", empresa},
                  {"C", QString::fromLatin1(codigo)},
                  {"D", QString::fromLatin1(descricao)},
                  {"T", QString::fromUtf8(tipo)},
                  {"L", *lancamento ? QVariant(QString::fromLatin1(lancamento)) : QVariant()}});
    // Natures: the purchase from another state and the sale, both moving
    // stock and titles and booking their ICMS (the purchase's a credit, the
    // sale's a debit).
    Executar(banco,
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO, CONTROLA_ESTOQUE, MOVIMENTA_ESTOQUE, "
             "GERA_DUPLICATA, INCIDE_ICMS, GERA_FATURAMENTO_OPERACIONAL, TIPO_OPERACAO_MERCADORIA, DEVOLUCAO, "
             "CREDITO_DEBITO_ICMS) VALUES (:E, '2.102.01', 'COMPRA DE OUTRO ESTADO', 'Entrada', '2', '2', '2', '2', "
             "'2', '1', '1', '2')",
             e);
    Executar(banco,
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO, CONTROLA_ESTOQUE, GERA_DUPLICATA, "
             "INCIDE_ICMS, GERA_FATURAMENTO_OPERACIONAL, GERA_COMISSAO, DEVOLUCAO, CREDITO_DEBITO_ICMS) VALUES (:E, "
             "'5.101', 'VENDA DE PRODUCAO', 'Saída', '2', '2', '2', '2', '2', '1', '2')",
             e);
    Executar(banco,
             "UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) VALUES (:E, 'PR', "
             "18, 18)",
             e);
    Executar(banco, "INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (:E, 1, "
             "'BOLETO', '2')", e);
    // A title situation, as its screen saves a new one: code 1, the one a
    // payable saved without a situation gets; the revenue and bordereau
    // screens ask for one.
    Executar(banco,
             "INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO, NAO_LISTAR_REL_FINANCEIROS, "
             "NAO_LISTA_PREVISAO_FLUXO_CAIXA, INATIVO) VALUES (:E, 1, 'CARTEIRA', '1', '1', '1')",
             e);
    Executar(banco,
             "INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO, INATIVO) VALUES (:E, "
             ":R, 'CARLOS REPRESENTACOES', 5, 'Fatura', '1')",
             {{"E", empresa}, {"R", Representante}});
    // The bank, as its registration holds it (the account screen takes a
    // bank code only when the bank is registered).
    Executar(banco, "UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (237, 'BANCO BRADESCO SA') MATCHING (CADASTRO)",
             {});
    // The bank account and the cheque as a way of paying. Both accounts hold
    // what the account screen asks of a "Conta Corrente" (agency, account
    // number, bank) and what it gives a new account: credited on the day,
    // listed in the cash-flow forecast, active, no electronic payments.
    Executar(banco,
             "INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, AGENCIA, NUMERO_CONTA, BANCO_BOLETO, SALDO, "
             "PRAZO_CREDITA_VALOR_BOLETO, NAO_LISTA_PREVISAO_FLUXO_CAIXA, INATIVO, FORMA_PAGAMENTO_ELETRONICA, "
             "GERA_BOLETO_BANCARIO, GERA_LOTE_COBRANCA_BOLETO) VALUES (:E, :C, 'BANCO MOVIMENTO', 'Conta Corrente', "
             "'2345-6', '11223-4', 237, 0, 0, '1', '1', '1', '1', '1')",
             {{"E", empresa}, {"C", ContaBanco}});
    Executar(banco,
             "INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :F, 'CHEQUE', "
             "'Financeiro')",
             {{"E", empresa}, {"F", FormaCheque}});
    // Collection: the boleto account at the bank (with the beneficiary's
    // address the boleto prints and the options the screen gives a new
    // account), the instruction that issues boletos, the bank as the supplier
    // of its fees.
    Executar(banco,
             "INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO, PLANO_CONTAS) VALUES (:E, :F, 'BANCO "
             "BRADESCO SA', '1', '30.10.20.00.001')",
             {{"E", empresa}, {"F", FornecedorBanco}});
    Executar(banco,
             "INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, AGENCIA, NUMERO_CONTA, SALDO, "
             "GERA_BOLETO_BANCARIO, GERA_LOTE_COBRANCA_BOLETO, BANCO_BOLETO, CODIGO_AGENCIA_BOLETO, DIGITO_AGENCIA_BOLETO, "
             "NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO, CONVENIO_BOLETO, DIGITO_CONVENIO_BOLETO, "
             "CODIGO_PRODUTO_BOLETO, VARIACAO_BOLETO, CEDENTE_BOLETO, CNPJ_CPF_BOLETO, INSCRICAO_BOLETO, LOCAL_BOLETO, "
             "TIPO_DOCUMENTO_BOLETO, PROTESTAR_DIAS_BOLETO, MULTA_VALOR_BOLETO, JUROS_VALOR_BOLETO, JUROS_DIAS_BOLETO, "
             "JUROS_PERIODO_BOLETO, LAYOUT_ARQUIVO, DIRETORIO_BOLETO, EMAIL_BANCO_BOLETO, TITULO_ACEITO_BOLETO, "
             "FORNECEDOR_DESPESA, PLANO_CONTAS_DESPESA, NAO_LISTA_PREVISAO_FLUXO_CAIXA, INATIVO, "
             "FORMA_PAGAMENTO_ELETRONICA, PRAZO_CREDITA_VALOR_BOLETO, TIPO_COBRANCA, ENDERECO_BOLETO, "
             "NUMERO_ENDERECO_BOLETO, CIDADE_BOLETO, NAO_LISTAR_AGENCIA_LOTE, NAO_LISTAR_VALOR_JUROS_BOLETO, "
             "NAO_LISTAR_VALOR_MULTA_BOLETO, NEGATIVAR_BOLETO) VALUES (:E, :C, 'BRADESCO COBRANCA', 'Conta Corrente', "
             "'2345-6', '78901-2', 0, '2', '2', 237, 2345, 6, 78901, '2', 9, 5566778, 1, '4', '019', 'MOVEIS PLANALTO "
             "INDUSTRIA SA', :CNPJ, 'Pessoa Juridica', 'PAGÁVEL EM QUALQUER BANCO', 'DUPLICATA MERCANTIL', 5, 2, "
             "0.033, 1, 'Dia', '', :DIR, 'cobranca@banco.com', 'Não', :F, '30.10.20.00.001', '1', '1', '1', 0, "
             "'Vinculada', 'RUA DAS OFICINAS', '1200', 'CURITIBA', '1', '1', '1', '1')",
             // The folder the batches are copied to for the bank.
             {{"E", empresa},
              {"C", ContaBoleto},
              {"CNPJ", CnpjEmpresa},
              {"F", FornecedorBanco},
              {"DIR", QDir(PastaServidor).absoluteFilePath(QStringLiteral("Envio Bradesco"))}});
    Executar(banco,
             "INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :F, 'BOLETO', "
             "'Financeiro')",
             {{"E", empresa}, {"F", FormaBoleto}});
    Executar(banco, "UPDATE PARSIS SET FORMA_PAGAMENTO_BOLETO = :F, GRAVA_DESPESA_BOLETO = '2' WHERE EMPRESA = :E",
             {{"E", empresa}, {"F", FormaBoleto}});
    Executar(banco,
             "INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, :F, 'JOAO ALMOXARIFE', '1')",
             {{"E", empresa}, {"F", Almoxarife}});
    Executar(banco, "INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :T, 'CIF')",
             {{"E", empresa}, {"T", TipoFreteCif}});
    // The units the month uses, which the installation's public tables hold.
    for (const auto& [unidade, descricao] : {std::pair{"KG", "QUILOGRAMA"}, std::pair{"UN", "UNIDADE"}})
        if (tabelasPublicas)
            Executar(banco,
                     "UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO, FATOR_CONVERSAO) VALUES "
                     "(:E, :U, :D, '1', 0)",
                     {{"E", empresa}, {"U", QString::fromLatin1(unidade)}, {"D", QString::fromLatin1(descricao)}});
    // The parties.
    // The supplier on the supplier screen, of the type its screen asks for.
    Executar(banco, "INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'INDUSTRIA')",
             {{"E", empresa}});
    Executar(banco,
             "UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES ('89.201-000', 4209102, "
             "'JOINVILLE', 'SC') MATCHING (CADASTRO)",
             {});
    {
        Tfrmcad_fornecedor tela;
        Cadastrar(banco, empresa, tela, QStringLiteral("FORNECEDOR"), Fornecedor,
                  {{"NOME", QStringLiteral("SIDERURGICA LITORAL LTDA")},
                   {"FANTASIA", QStringLiteral("LITORAL")},
                   {"CNPJ_CPF", CnpjFornecedor},
                   {"IE_RG", QStringLiteral("251.040.852")},
                   {"PAIS", 1058},
                   {"CIDADE", 4209102},
                   {"ENDERECO", QStringLiteral("RUA DAS INDUSTRIAS")},
                   {"NUMERO_ENDERECO", QStringLiteral("100")},
                   {"BAIRRO", QStringLiteral("CENTRO")},
                   {"CEP", QStringLiteral("89.201-000")},
                   {"FONE", QStringLiteral("4733334444")},
                   {"TIPO_FORNECEDOR", 1},
                   {"PLANO_CONTAS", QStringLiteral("30.10.20.00.001")},
                   {"REGIME_TRIBUTACAO", QStringLiteral("Lucro Real ou Presumido")}},
                  tela.edtnome);
    }
    CadastrarClienteETransportadora(banco, empresa);
    // The items: the raw material (its GTIN is what the supplier's file
    // names) and the product made of it, each with its ICMS situation
    // (national goods, taxed in full) and its kind in the SPED (raw
    // material, finished product).
    CadastrarProdutos(banco, empresa);
}

int PedirCompra(const db::Database& banco, int empresa, double quantidade, double valor)
{
    Compra c;
    const QString passo = QStringLiteral("compra");
    // The purchase order: its header typed on the order screen (supplier,
    // freight, the first term) and stored as entering its lines stores it;
    // its line through the line store (totals and state with it).
    {
        Tfrmmov_pedido_compra tela;
        Mostrar(tela);
        Digitar(tela.edtfornecedor->codeEdit(), QString::number(Fornecedor), tela.edtemissao);
        Digitar(tela.edttipo_frete->codeEdit(), QString::number(TipoFreteCif), tela.edtcondicao_pagamento);
        Digitar(tela.edtdias.first(), QStringLiteral("30"), tela.edtcondicao_pagamento);
        if (!tela.gravarAntesDasGrades())
            Falhar(passo, QStringLiteral("cabeçalho do pedido recusado"));
        c.pedido = tela.query1->field(QStringLiteral("NUMERO")).asInt();
    }
    pedidocompra::Item item;
    item.empresa = empresa;
    item.numero = c.pedido;
    const pedidocompra::Parametros par = pedidocompra::ParametrosAtuais();
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto m = pedidocompra::AplicarMaterial(tr, item, QString::number(Chapa),
                                                     pedidocompra::EntradaMaterial::Codigo, par);
        tr.commit();
        if (!m.aceito)
            Falhar(passo, QStringLiteral("material recusado: ") + m.mensagem);
    }
    item.linha.quantidadeCompra = quantidade;
    item.linha.quantidadeConsumo = quantidade;
    item.linha.valor = valor;
    const pedidocompra::ResultadoItem r = pedidocompra::GravarItemPedidoCompra(banco, item, par);
    if (!r.gravado)
        Falhar(passo, QStringLiteral("linha do pedido recusada: ") + r.mensagem);
    return c.pedido;
}

Compra Comprar(const db::Database& banco, int empresa, const QByteArray& xml, double quantidade, double valor)
{
    Compra c;
    const QString passo = QStringLiteral("compra");
    c.pedido = PedirCompra(banco, empresa, quantidade, valor);

    // The supplier's file: read and checked, matched, written.
    const EmpresaImportacaoXml e = EmpresaImportacaoXml::daEmpresaAtual();
    const LeituraImportacaoXml l = LerImportacaoXml(xml, QStringLiteral("55"), e);
    if (!l.documento)
        Falhar(passo, QStringLiteral("arquivo XML recusado: ") + l.mensagem);
    BuscaProduto busca(banco, empresa, OpcoesBuscaProduto::daEmpresaAtual());
    RespostasImportacaoXml respostas;
    respostas.notaDuplicada = [](int, int, const QString&) { return false; };
    bool limpar = false;
    const auto importacao = ResolverImportacaoXml(banco, e, *l.documento, xml, busca, respostas, limpar);
    if (!importacao)
        Falhar(passo, QStringLiteral("importação abandonada"));
    // The header the entry screen hands to the import: its new entry's
    // defaults (a purchase, a regular document, not operational, received
    // today) and the model typed before the file is asked for, an NF-e.
    c.entrada = GravarImportacaoXml(banco, empresa, *importacao,
                                    {{"TIPO_NOTA_FISCAL", QStringLiteral("Compra")},
                                     {"MODELO_DOCUMENTO_FISCAL", QStringLiteral("55")},
                                     {"SITUACAO_DOCUMENTO_FISCAL", 0},
                                     {"ENTRADA_OPERACIONAL", QStringLiteral("1")},
                                     {"RECEBIMENTO", AgoraEstacao()}},
                                    0);

    // Each item opened in the item editor and saved as checked, as the user
    // confirms it against the goods received.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto par = itens_entrada::ParametrosItemEntrada::daEmpresaAtual();
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), c.entrada);
        q.open();
        QList<int> seqs;
        for (q.first(); !q.eof(); q.next())
            seqs << q.field(0).asInt();
        for (int seq : seqs) {
            QVariantMap i = itens_entrada::LerItemEntrada(tr, empresa, c.entrada, seq);
            i.insert(QStringLiteral("ITEM_CONFERIDO"), QStringLiteral("2"));
            itens_entrada::GravarItemEntrada(tr, empresa, c.entrada, i, par);
        }
        tr.commit();
    }

    // Closing, as its screen does: the checks, then the writes, one commit.
    namespace fc = fechamento_compra;
    fc::Interacao ui;
    QStringList avisos;
    ui.avisar = [&](const QString& m) { avisos << m; };
    ui.confirmar = [&](const QString& m) {
        avisos << m;
        return true;
    };
    ui.senha = [] { return true; };
    ui.redigitarNumero = [&]() -> std::optional<QString> { return QString::number(l.documento->numero); };
    db::Transaction tr(banco, db::readCommittedNoWait());
    auto contexto = fc::LerContexto(tr, empresa, c.entrada, fc::Parametros::daEmpresaAtual());
    if (!contexto)
        Falhar(passo, QStringLiteral("entrada não encontrada"));
    if (const auto parada = fc::Conferir(*contexto, ui))
        Falhar(passo, QStringLiteral("fechamento parado em ") + parada->passo + QStringLiteral(": ") +
                          avisos.join(QStringLiteral(" / ")));
    contexto->hoje = AgoraEstacao().date();
    fc::Gravar(tr, *contexto, ui, AgoraEstacao().time());
    tr.commit();
    return c;
}

Producao Produzir(const db::Database& banco, int empresa, double armarios)
{
    Producao p;
    const QString passo = QStringLiteral("produção");
    const QDateTime agora = AgoraEstacao();
    {
        // The header on the order screen: a new order of today, "Movimenta
        // Estoque" ticked (stock moved by the write-off), saved.
        Tfrmmov_ordem_producao_madereira tela;
        Mostrar(tela);
        if (!tela.ckmovimenta_estoque->isChecked()) {
            tela.ckmovimenta_estoque->setFocus();
            QTest::keyClick(tela.ckmovimenta_estoque, Qt::Key_Space);
        }
        tela.gravar(ui::Trigger::Program);
        p.ordem = tela.numeroDocumento();
        if (tela.ModoCadastro != 0 || p.ordem <= 0)
            Falhar(passo, QStringLiteral("ordem de produção recusada"));
    }
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ItemOrdemMadeira item;
        item.empresa = empresa;
        item.numero = p.ordem;
        item.produto = Armario;
        item.referencia = QStringLiteral("ARM-2");
        item.descricao = QStringLiteral("ARMARIO DE ACO 2 PORTAS");
        item.unidade = QStringLiteral("UN");
        item.quantidade = armarios;
        GravarItemOrdemMadeira(tr, item, agora);
        // The material line of the order, what the composition asks for,
        // which the requisition's rules write the sheet off against. No
        // screen of this system writes such a line (the timber order holds
        // products), so it is the one row of the step written by SQL.
        db::Query m(tr, QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, "
                                       "UNIDADE_PRODUTO, QUANTIDADE_TOTAL, QUANTIDADE_BAIXADA) SELECT :E, :N, "
                                       "(SELECT MAX(SEQ) + 1 FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N), "
                                       "C.MATERIA_PRIMA, C.DESCRICAO_MATERIAL, 'KG', C.QUANTIDADE * :Q, 0 FROM "
                                       "PRODUTO_COMPOSICAO C WHERE C.EMPRESA = :E AND C.PRODUTO = :P"));
        m.setInt(QStringLiteral("E"), empresa);
        m.setInt(QStringLiteral("N"), p.ordem);
        m.setInt(QStringLiteral("P"), Armario);
        m.setDouble(QStringLiteral("Q"), armarios);
        m.execute();
        tr.commit();
    }
    // The requisition of the sheet for the order.
    {
        // Its header on the requisition screen: a new one of today, the
        // employee who asks for the sheet typed, saved.
        Tfrmmov_requisicao_materiais tela;
        Mostrar(tela);
        Digitar(tela.edtfuncionario->codeEdit(), QString::number(Almoxarife), tela.edtemissao);
        tela.gravar(ui::Trigger::Program);
        p.requisicao = tela.numeroDocumento();
        if (tela.ModoCadastro != 0 || p.requisicao <= 0)
            Falhar(passo, QStringLiteral("requisição recusada"));
    }
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ItemMovimento i;
        i.empresa = empresa;
        i.numero = p.requisicao;
        i.valores = {{"MATERIA_PRIMA", Chapa},
                     {"DESCRICAO", QStringLiteral("CHAPA DE ACO 2MM")},
                     {"QUANTIDADE", armarios * ChapaPorArmario},
                     {"ULTIMO_CUSTO", LerDadosMaterialRequisicao(tr, empresa, Chapa).ultimoCusto},
                     {"NUMERO_ORDEM_PRODUCAO", p.ordem}};
        ParametrosRequisicao par = ParametrosRequisicaoAtual();
        par.agora = [agora] { return agora; };
        auto avisos = std::make_shared<QStringList>();
        const ResultadoItemMovimento r = GravarItemRequisicao(tr, i, par, avisos);
        if (r.situacao != SituacaoItemMovimento::Gravado || !avisos->isEmpty())
            Falhar(passo, QStringLiteral("requisição: ") + r.mensagem + avisos->join(QStringLiteral(" / ")));
        tr.commit();
    }
    // The order written off: the product enters stock.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoBaixa r = BaixarOrdemMadeira(tr, empresa, p.ordem, std::nullopt, agora);
        if (r != ResultadoBaixa::Baixada)
            Falhar(passo, MensagemBaixa(r, std::nullopt));
        tr.commit();
    }
    return p;
}

Venda PedirVenda(const db::Database& banco, int empresa, double armarios, double preco)
{
    Venda v;
    const QString passo = QStringLiteral("venda");
    const QDate hoje = AgoraEstacao().date();
    // The quote on its screen as its user types it: the customer by its
    // code (the buyer's data and terms come from the register), the nature,
    // then the item's code, quantity and price in the grid (entering the grid
    // stores the header). Approved by the customer: "Aprovado" chosen in its
    // status (the first of the list) and saved, which dates it.
    {
        Tfrmmov_orcamento tela;
        Mostrar(tela);
        Digitar(tela.edtcliente->codeEdit(), QString::number(Cliente), tela.edtnatureza->codeEdit());
        Digitar(tela.edtnatureza->codeEdit(), QStringLiteral("5.101"), tela.dborcamento);
        QTableWidget* g = tela.dborcamento;
        const auto celula = [&](int coluna, const QString& texto) {
            g->setFocus();
            QApplication::processEvents();
            g->setCurrentCell(0, coluna);
            // The first key opens the cell's editor, which takes the rest.
            QTest::keyClicks(g, texto.left(1));
            QWidget* editor = QApplication::focusWidget();
            if (editor == g)
                Falhar(passo, QStringLiteral("a célula %1 do orçamento não abriu").arg(coluna));
            QTest::keyClicks(editor, texto.mid(1));
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
        };
        celula(0, QString::number(Armario));
        v.orcamento = tela.query1->field(QStringLiteral("NUMERO")).asInt();
        if (v.orcamento <= 0)
            Falhar(passo, QStringLiteral("o orçamento não foi gravado ao entrar nos itens"));
        celula(9, QString::number(armarios, 'f', 0));
        celula(10, QString::number(preco, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        tela.gravar(ui::Trigger::Program);
        if (tela.ModoCadastro != 0 || tela.itens().size() != 1)
            Falhar(passo, QStringLiteral("orçamento e seu item não gravados"));
        tela.carregar(v.orcamento);
        tela.cbstatus->setFocus();
        QTest::keyClick(tela.cbstatus, Qt::Key_Home);
        tela.gravar(ui::Trigger::Program);
        if (tela.ModoCadastro != 0)
            Falhar(passo, QStringLiteral("aprovação do orçamento recusada"));
    }
    // The order on its screen: a new order with the customer, the
    // representative and the commission typed, then "Importar Orçamento"
    // (F11) choosing the customer's approved quote in the quote lookup, which
    // makes it the order's items. Then the terms (28 and 56 days), the
    // collection by boleto, the payment indicator (in instalments), the
    // carrier and the freight modality (CIF) are typed and the order saved:
    // the save asks for the modality, and the NF-e of the invoice carries all
    // three.
    {
        if (!FormularioRegistrado(QStringLiteral("Tfrmcons_orcamento")))
            RegistrarTelasSales();
        QStringList falhas;
        bool escolhido = false;
        QTimer espera;
        QObject::connect(&espera, &QTimer::timeout, [&] {
            QWidget* janela = QApplication::activeModalWidget();
            if (!janela || !janela->isVisible())
                return;
            espera.stop();
            QApplication::setActiveWindow(janela);
            QApplication::processEvents();
            for (QPushButton* b : janela->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String("Voltar") && b->isVisible()) {
                    escolhido = true;
                    b->click();
                    break;
                }
            if (!escolhido) {
                falhas << QStringLiteral("a consulta de orçamentos não tinha \"Voltar\": ") + janela->windowTitle();
                janela->close();
            }
        });
        Tfrmmov_pedido_venda_madereira p;
        Mostrar(p);
        const auto digitar = [](QLineEdit* campo, const QString& texto, QWidget* seguinte) {
            FocarNaPagina(campo);
            Digitar(campo, texto, seguinte);
        };
        digitar(p.edtcliente->codeEdit(), QString::number(Cliente), p.edtrepresentante->codeEdit());
        digitar(p.edtrepresentante->codeEdit(), QString::number(Representante), p.edtcomissao);
        digitar(p.edtcomissao, QStringLiteral("5,00"), p.edtnatureza->codeEdit());
        espera.start(5);
        p.lblimportar_orcamentoClick();
        espera.stop();
        if (!escolhido && falhas.isEmpty())
            falhas << QStringLiteral("a consulta de orçamentos não abriu");
        if (p.ModoCadastro != 0 || p.query1->field(QStringLiteral("NUMERO_ORCAMENTO")).asInt() != v.orcamento)
            falhas << QStringLiteral("o orçamento não foi importado");
        if (falhas.isEmpty()) {
            digitar(p.edtdias.at(0), QStringLiteral("28"), p.edtdias.at(1));
            digitar(p.edtdias.at(1), QStringLiteral("56"), p.edtdias.at(2));
            digitar(p.edtinstrucao_cobranca->codeEdit(), QStringLiteral("1"),
                    p.edtindicador_forma_pagamento->codeEdit());
            digitar(p.edtindicador_forma_pagamento->codeEdit(), QString::number(IndicadorPagamentoPrazo),
                    p.edtinstrucao_cobranca->codeEdit());
            digitar(p.edttransportadora->codeEdit(), QString::number(Transportadora),
                    p.edtmodalidade_frete->codeEdit());
            digitar(p.edtmodalidade_frete->codeEdit(), QString::number(ModalidadeFreteCif), p.edtfrete);
            p.gravar(ui::Trigger::Program);
            if (p.ModoCadastro != 0)
                falhas << QStringLiteral("o pedido não foi gravado");
        }
        if (!falhas.isEmpty())
            Falhar(passo, QStringLiteral("pedido: ") + falhas.join(QStringLiteral("; ")));
    }
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT NUMERO, DIAS_01, DIAS_02, TRANSPORTADORA, MODALIDADE_FRETE, "
                                       "INDICADOR_FORMA_PAGAMENTO, INSTRUCAO_COBRANCA, REPRESENTANTE FROM PEDIDO_VENDA "
                                       "WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = :O"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("O"), v.orcamento);
        q.open();
        if (q.eof())
            Falhar(passo, QStringLiteral("o orçamento não gerou pedido"));
        v.pedido = q.field(QStringLiteral("NUMERO")).asInt();
        const auto inteiro = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asInt(); };
        if (inteiro("DIAS_01") != 28 || inteiro("DIAS_02") != 56 || inteiro("TRANSPORTADORA") != Transportadora ||
            inteiro("MODALIDADE_FRETE") != ModalidadeFreteCif ||
            inteiro("INDICADOR_FORMA_PAGAMENTO") != IndicadorPagamentoPrazo || inteiro("INSTRUCAO_COBRANCA") != 1 ||
            inteiro("REPRESENTANTE") != Representante)
        {
            QStringList lido;
            for (const char* c : {"DIAS_01", "DIAS_02", "TRANSPORTADORA", "MODALIDADE_FRETE",
                                  "INDICADOR_FORMA_PAGAMENTO", "INSTRUCAO_COBRANCA", "REPRESENTANTE"})
                lido << QString::fromLatin1(c) + QLatin1Char('=') + q.field(QString::fromLatin1(c)).asString();
            Falhar(passo, QStringLiteral("o pedido não guardou o que foi digitado: ") + lido.join(QLatin1Char(' ')));
        }
    }
    return v;
}

Venda Vender(const db::Database& banco, int empresa, double armarios, double preco,
             const std::function<int(int nota)>& autorizar)
{
    Venda v = PedirVenda(banco, empresa, armarios, preco);
    const QString passo = QStringLiteral("venda");
    const QDate hoje = AgoraEstacao().date();

    // The invoice: a new one, the whole order picked by the invoice's import.
    ConfiguracaoNota cfg = ConfiguracaoNota::daEmpresaAtual();
    NotaFiscalVenda nota(banco, empresa, cfg, 1);
    nota.definirHoje(hoje);
    nota.Limpar();
    {
        ListaImportacaoPedido lista(banco, empresa, ParametrosListaPedido::daEmpresaAtual());
        const QString recusa = lista.FiltrarPorNumero(v.pedido);
        if (!recusa.isEmpty() || lista.lista->recordCount() != 1)
            Falhar(passo, QStringLiteral("lista de pedidos: ") + recusa);
        const QString excedida = lista.DefinirAFaturar(0, armarios);
        if (!excedida.isEmpty())
            Falhar(passo, excedida);
        importacao::IniciarSelecao();
        if (!lista.Importar())
            Falhar(passo, QStringLiteral("nenhum item escolhido"));
        DialogosImportacaoNota perguntas;
        perguntas.confirmar = [](const QString&) { return true; };
        nota.EmImportacao = true;
        const bool importado = ImportaPedidoVenda(nota, *importacao::RegistrosEscolhidos(),
                                                  importacao::PedidosSelecionados(),
                                                  ParametrosImportacaoNota::daEmpresaAtual(), perguntas);
        nota.EmImportacao = false;
        if (!importado)
            Falhar(passo, QStringLiteral("importação do pedido recusada"));
    }
    v.nota = nota.query1.field(QStringLiteral("NUMERO")).asInt();
    // "Vencimentos": the receivable titles of the invoice.
    if (!vencimentos_nota::PrepararVencimentos(nota))
        Falhar(passo, QStringLiteral("vencimentos recusados"));
    // "Gerar NF-e": the invoice passes the checks the button runs before the
    // hand-over (a refusal is told to the user), then the stand-in writes
    // the status and the key back.
    if (autorizar) {
        if (!nota.ValidaGeracaoXml())
            Falhar(passo, QStringLiteral("NF-e recusada pelas verificações da geração"));
        const int saida = autorizar(v.nota);
        if (saida != 0)
            Falhar(passo, QStringLiteral("NF-e: saída %1").arg(saida));
    }
    return v;
}

Remessa EnviarBoletos(const db::Database& banco, int empresa, int nota)
{
    const QString passo = QStringLiteral("boletos");
    Remessa r;
    TipoDocumento = QStringLiteral("NF");
    SerieDocumento = QStringLiteral("1");
    NumeroDocumento = nota;
    const ResultadoEmissaoBoleto e = EmitirBoletos(nullptr, ContaBoleto, true);
    if (e.emitidos == 0)
        Falhar(passo, QStringLiteral("nenhum boleto emitido"));
    // The batch screen: the account's pending boletos, all chosen.
    db::MemoryTable t;
    CriarTabelaBoletosLote(t);
    QList<ChaveTituloBoleto> chaves;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        tr.start();
        CarregarBoletosLote(tr, empresa, ContaBoleto, EscolhaBoletos::Pendentes, {}, t);
        tr.commit();
    }
    for (t.first(); !t.eof(); t.next())
        chaves << ChaveDaTabelaBoletos(t);
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // The batch commits its own work (the numbering, the file, the titles sent).
    const ResultadoLoteBoleto lote = GerarLoteBoletos(tr, ContaBoleto, chaves);
    if (tr.isActive())
        tr.commit();
    r.arquivo = lote.arquivo;
    for (const QString& l : Linhas(banco,
                                   QStringLiteral("SELECT BOLETO_NUMERO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = %1 "
                                                  "AND DOCUMENTO = 'NF' ORDER BY SEQ")
                                       .arg(nota),
                                   empresa))
        r.boletos << l.toLongLong();
    return r;
}

namespace passos_detalhe {

QString Numero(qint64 v, int largura) { return QString::number(v).rightJustified(largura, QLatin1Char('0')); }

} // namespace passos_detalhe

QByteArray RetornoBradesco(const QList<TituloRetorno>& titulos, const QDate& pagamento, int arquivo)
{
    const QString dataPagamento = pagamento.toString(QStringLiteral("ddMMyy"));
    const QString dataCredito = pagamento.addDays(1).toString(QStringLiteral("ddMMyy"));
    // Header: return of collection, the company's code at the bank, the bank,
    // the file's date, its number, the credit date.
    QStringList linhas{fixtura::Montar(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                      {27, Numero(5566778, 20)},
                                      {47, QStringLiteral("MOVEIS PLANALTO INDUSTRIA SA")},
                                      {77, QStringLiteral("237BRADESCO")},
                                      {95, dataPagamento},
                                      {101, QStringLiteral("01600000")},
                                      {109, Numero(arquivo, 5)},
                                      {380, dataCredito},
                                      {395, Numero(1, 6)}})};
    qint64 soma = 0;
    for (const TituloRetorno& t : titulos) {
        soma += t.face;
        // Detail of type 1: the beneficiary (CNPJ, agency, account), the
        // nosso número, occurrence 06 (paid), amounts, the sequence.
        linhas << fixtura::Montar(400, {{1, QStringLiteral("102")},
                                 {4, ChaveAcesso::Caracteres(CnpjEmpresa)},
                                 {18, QStringLiteral("000")},
                                 {21, QStringLiteral("0009")},
                                 {25, QStringLiteral("02345")},
                                 {30, QStringLiteral("0078901")},
                                 {37, QStringLiteral("2")},
                                 {38, QStringLiteral("TITULO")},
                                 {63, fixtura::Z(8)},
                                 {71, Numero(t.boleto, 11)},
                                 {82, QStringLiteral("P")},
                                 {83, fixtura::Z(22)},
                                 {106, QStringLiteral("00")},
                                 {108, QStringLiteral("9")},
                                 {109, QStringLiteral("06")},
                                 {111, dataPagamento},
                                 {117, QStringLiteral("NF")},
                                 {127, fixtura::Z(20)},
                                 {147, dataPagamento},
                                 {153, Numero(t.face, 13)},
                                 {166, QStringLiteral("237")},
                                 {169, QStringLiteral("02345")},
                                 {176, Numero(t.tarifa, 13)},
                                 {189, fixtura::Z(65)},
                                 {254, Numero(t.pago, 13)},
                                 {267, fixtura::Z(13)},
                                 {280, fixtura::Z(13)},
                                 {296, dataCredito},
                                 {302, QStringLiteral("000")},
                                 {319, fixtura::Z(10)},
                                 {395, Numero(linhas.size() + 1, 6)}});
    }
    // Trailer: the bank, the count and sum of the titles, the sequence.
    linhas << fixtura::Montar(400, {{1, QStringLiteral("9201237")},
                             {18, Numero(titulos.size(), 8)},
                             {26, Numero(soma, 14)},
                             {40, Numero(1, 8)},
                             {58, fixtura::Z(5)},
                             {63, fixtura::Z(29)},
                             {92, fixtura::Z(29)},
                             {121, fixtura::Z(56)},
                             {363, fixtura::Z(15)},
                             {378, fixtura::Z(8)},
                             {395, Numero(linhas.size() + 1, 6)}});
    return linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

Baixa BaixarRetornoBanco(const db::Database& banco, const QByteArray& arquivo)
{
    const QString passo = QStringLiteral("retorno");
    ImportacaoRetorno i;
    {
        db::Transaction tr(banco, db::readCommitted());
        tr.start();
        i = ImportarRetorno(tr, QStringLiteral("CB%1.RET").arg(AgoraEstacao().toString(QStringLiteral("ddMM"))) , arquivo);
        tr.commit();
    }
    if (!i.erro.isEmpty())
        Falhar(passo, i.erro);
    {
        db::Transaction tr(banco, db::readCommitted());
        tr.start();
        const QString recusa = VerificarBaixaRetorno(tr, i);
        tr.commit();
        if (!recusa.isEmpty())
            Falhar(passo, recusa);
    }
    const ResultadoBaixaRetorno r = BaixarRetorno(banco, i, AgoraEstacao());
    return {r.baixados, r.tarifas};
}

int PagarComCheque(const db::Database& banco, int empresa, int folha, int dias)
{
    const QString passo = QStringLiteral("cheque");
    const QDate hoje = AgoraEstacao().date();
    PedidoChequesPagar p;
    p.tipo = TipoChequePagar::Emitido;
    p.fornecedor = Fornecedor;
    p.data = hoje;
    p.formaPagamento = FormaCheque;
    p.referencia = QStringLiteral("SIDERURGICA LITORAL LTDA ( %1 )").arg(Fornecedor);
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The supplier's open titles in due-date order, as the payment screen lists them.
    db::Query q(tr, QStringLiteral("SELECT DOCUMENTO, NUMERO, SERIE, SEQ FROM PAGAR WHERE EMPRESA = :E AND FORNECEDOR = "
                                   ":F AND SALDO > 0 ORDER BY VENCIMENTO, NUMERO, SEQ"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("F"), Fornecedor);
    q.open();
    double total = 0;
    for (q.first(); !q.eof(); q.next()) {
        const ChaveTituloPagar chave{q.field(0).asString(), Fornecedor, q.field(1).asInt(), q.field(2).asString(),
                                     q.field(3).asInt()};
        const std::optional<TituloPagar> t = LerTituloPagar(tr, chave);
        if (!t)
            Falhar(passo, QStringLiteral("título não lido"));
        p.lidos << *t;
    }
    total = SaldoTitulosChequesPagar(p.lidos);
    if (p.lidos.isEmpty())
        Falhar(passo, QStringLiteral("nenhum título em aberto"));
    p.emitidos = {{0, ContaBanco, {}, folha, hoje, hoje.addDays(dias), total}};
    const ResultadoChequesPagar r = BaixarChequesPagar(tr, p);
    tr.commit();
    const int cheque = r.emitidos.value(0).numero;
    // The bank pays it: the clearing debits the account.
    db::Transaction compensacao(banco, db::readCommittedNoWait());
    BaixarChequesEmitidos(compensacao, {cheque}, hoje.addDays(dias));
    compensacao.commit();
    return cheque;
}

QStringList ConferirInvariantes(const db::Database& banco, int empresa)
{
    QStringList r;
    const auto juntar = [&](const QString& titulo, const QStringList& linhas) {
        for (const QString& l : linhas)
            r << titulo + QStringLiteral(": ") + l;
    };
    // Stock: the balance is what the ledger entered less what it took out,
    // and the ledger's last running balance.
    juntar(QStringLiteral("estoque"),
           Linhas(banco,
                  "SELECT P.CADASTRO, P.SALDO, M.SOMA, M.ULTIMO FROM PRODUTO P LEFT JOIN (SELECT PRODUTO, "
                  "SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)) SOMA, MAX(NUMERO) ULTIMO FROM MOVIMENTACAO_ESTOQUE "
                  "WHERE EMPRESA = :E GROUP BY PRODUTO) M ON M.PRODUTO = P.CADASTRO WHERE P.EMPRESA = :E AND "
                  "P.CONTROLA_ESTOQUE = '2' AND (ABS(COALESCE(P.SALDO, 0) - COALESCE(M.SOMA, 0)) > 0.0005 OR "
                  "ABS(COALESCE(P.SALDO, 0) - COALESCE((SELECT SALDO FROM MOVIMENTACAO_ESTOQUE X WHERE X.EMPRESA = :E "
                  "AND X.NUMERO = M.ULTIMO), 0)) > 0.0005)",
                  empresa));
    // Current accounts: the balance is the sum of the lines.
    juntar(QStringLiteral("conta corrente"),
           Linhas(banco,
                  "SELECT C.CADASTRO, C.SALDO, (SELECT SUM(COALESCE(CREDITO, 0) - COALESCE(DEBITO, 0)) FROM IT_CONTA I "
                  "WHERE I.EMPRESA = C.EMPRESA AND I.CONTA = C.CADASTRO) FROM CONTA C WHERE C.EMPRESA = :E AND "
                  "ABS(COALESCE(C.SALDO, 0) - COALESCE((SELECT SUM(COALESCE(CREDITO, 0) - COALESCE(DEBITO, 0)) FROM "
                  "IT_CONTA I WHERE I.EMPRESA = C.EMPRESA AND I.CONTA = C.CADASTRO), 0)) > 0.005",
                  empresa));
    // Titles: the balance is the value less what was settled of it.
    juntar(QStringLiteral("título a pagar"),
           Linhas(banco,
                  "SELECT P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, P.VALOR, P.SALDO FROM PAGAR P WHERE "
                  "P.EMPRESA = :E AND ABS(COALESCE(P.SALDO, 0) - (COALESCE(P.VALOR, 0) - COALESCE((SELECT "
                  "SUM(COALESCE(I.VALOR, 0) - COALESCE(I.JURO, 0) + COALESCE(I.DESCONTO, 0)) FROM IT_PAGAR I WHERE "
                  "I.EMPRESA = P.EMPRESA AND I.DOCUMENTO = P.DOCUMENTO AND I.FORNECEDOR = P.FORNECEDOR AND I.NUMERO = "
                  "P.NUMERO AND I.SERIE = P.SERIE AND I.SEQ = P.SEQ), 0))) > 0.005",
                  empresa));
    juntar(QStringLiteral("título a receber"),
           Linhas(banco,
                  "SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.VALOR, R.SALDO FROM RECEBER R WHERE "
                  "R.EMPRESA = :E AND ABS(COALESCE(R.SALDO, 0) - (COALESCE(R.VALOR, 0) - COALESCE((SELECT "
                  "SUM(COALESCE(I.VALOR, 0) - COALESCE(I.JUROS_RECEBIDO, 0) + COALESCE(I.DESCONTO_CONCEDIDO, 0)) FROM "
                  "IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO AND I.CLIENTE = R.CLIENTE AND "
                  "I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = R.SEQ), 0))) > 0.005",
                  empresa));
    // No document half written: every header has its items (the headers a
    // screen stores before its lines are typed included).
    QStringList semItens;
    for (const char* tabela : {"ENTRADA", "PEDIDO_COMPRA", "ORDEM_PRODUCAO", "REQUISICAO_MATERIAL", "ORCAMENTO",
                               "PEDIDO_VENDA"})
        semItens << QStringLiteral("SELECT CAST('%1' AS VARCHAR(31)), NUMERO FROM %1 H WHERE EMPRESA = :E AND NOT "
                                   "EXISTS (SELECT 1 FROM IT_%1 I WHERE I.EMPRESA = H.EMPRESA AND I.NUMERO = H.NUMERO)")
                        .arg(QLatin1String(tabela));
    semItens << QStringLiteral("SELECT CAST('NOTA' AS VARCHAR(31)), NUMERO FROM NOTA H WHERE EMPRESA = :E AND NOT "
                               "EXISTS (SELECT 1 FROM IT_NOTA I WHERE I.EMPRESA = H.EMPRESA AND I.SERIE = H.SERIE AND "
                               "I.NUMERO = H.NUMERO)");
    juntar(QStringLiteral("documento sem itens"), Linhas(banco, semItens.join(QStringLiteral(" UNION ALL ")), empresa));
    return r;
}

} // namespace mes_empresa
