#include "printing/email_fornecedor.h"
#include "printing/ficha_pedido_compra.h"

#include "frames/dialogos.h"
#include "frames/uprogresso.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/documentos_financeiros.h"
#include "printing/layouts_financeiros.h"
#include "printing/valores_ordens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QDir>

namespace {

QString sqlFichaPedidoCompra()
{
    // One row per line (one without lines), the header repeated on each;
    // CADASTRO names the order so that a missing one reads as not found.
    // The CNPJ alias keeps the spelling the layout has always read.
    return QStringLiteral(
        "SELECT P.NUMERO AS CADASTRO, P.NUMERO, P.EMISSAO, P.DATA_EMBARQUE, P.FORNECEDOR, P.CONTATO, "
        "P.NATUREZA_OPERACAO, P.DIAS_01, P.DIAS_02, P.DIAS_03, P.DIAS_04, P.DIAS_05, P.DIAS_06, P.DIAS_07, P.DIAS_08, "
        "P.REPRESENTANTE, P.BASE_ICMS, P.VALOR_ICMS, P.BASE_IPI, P.VALOR_IPI, P.TOTAL_MATERIA_PRIMA, "
        "P.TRANSPORTADORA, P.OBSERVACAO, P.PESO_BRUTO, P.PESO_LIQUIDO, P.STATUS, P.CONDICAO_PAGAMENTO, "
        "P.TOTAL AS TOTAL_PEDIDO, P.VALOR_DESPESA AS P_VALOR_DESPESA, P.VALOR_FRETE AS P_VALOR_FRETE, "
        "P.VALOR_DESCONTO_MATERIA_PRIMA AS P_VALOR_DESCONTO_MATERIA_PRIMA, P.VALOR_DESCONTO AS P_VALOR_DESCONTO, "
        "F.NOME AS NOME_FORNECEDOR, F.CNPJ_CPF AS CNPJ_CPF_FORNCEDOR, F.IE_RG AS IE_RG_FORNECEDOR, "
        "F.ENDERECO AS ENDERECO_FORNECEDOR, F.NUMERO_ENDERECO AS NUMERO_ENDERECO_FORNECEDOR, "
        "F.COMPLEMENTO AS COMPLEMENTO_FORNECEDOR, F.BAIRRO AS BAIRRO_FORNECEDOR, F.CEP AS CEP_FORNECEDOR, "
        "F.FONE AS FONE_FORNECEDOR, F.FAX AS FAX_FORNECEDOR, F.EMAIL AS EMAIL_FORNECEDOR, "
        "CI.NOME AS NOME_CIDADE_FORNECEDOR, CI.ESTADO AS ESTADO_FORNECEDOR, "
        "NA.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, RC.NOME AS NOME_REPRESENTANTE, RC.FONE AS FONE_REPRESENTANTE, "
        "I.MATERIA_PRIMA, I.DESCRICAO AS DESCRICAO_MATERIA_PRIMA, I.UNIDADE_COMPRA, I.QUANTIDADE_COMPRA, I.VALOR, "
        "I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI AS IPI, I.TOTAL AS TOTAL_ITEM, PR.REFERENCIA, I.OBSERVACAO AS I_OBSERVACAO, "
        "TR.NOME AS NOME_TRANSPORTADORA, TR.CNPJ_CPF AS CNPJ_CPF_TRANSPORTADORA, "
        "TR.IE_RG AS IE_RG_TRANSPORTADORA, TF.DESCRICAO AS DESCRICAO_TIPO_FRETE "
        "FROM PEDIDO_COMPRA P "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
        "LEFT JOIN CIDADE CI ON CI.CADASTRO = F.CIDADE "
        "LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = P.EMPRESA AND NA.CADASTRO = P.NATUREZA_OPERACAO "
        "LEFT JOIN REPRESENTANTE_COMPRA RC ON RC.EMPRESA = P.EMPRESA AND RC.CADASTRO = P.REPRESENTANTE "
        "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = P.EMPRESA AND TR.CADASTRO = P.TRANSPORTADORA "
        "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = P.EMPRESA AND TF.CADASTRO = P.TIPO_FRETE "
        "LEFT JOIN IT_PEDIDO_COMPRA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.MATERIA_PRIMA "
        "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :CADASTRO ORDER BY I.NUMERO, I.SEQ");
}

void montarFichaPedidoCompra(report::Layout& l)
{
    using namespace blocoscomerciais;
    const double w = l.width();
    l.font = report::defaultFont(7);

    report::Band& t = l.title;
    double y = cabecalhoDocumento(
        t, w, QStringLiteral("Pedido de Compra Nº"), QStringLiteral("NUMERO"),
        {{QStringLiteral("PREVISÃO DE ENTREGA"), {QStringLiteral("DATA_EMBARQUE"), QStringLiteral("dd/mm/yyyy")}},
         {QStringLiteral("DATA DA EMISSÃO"), {QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy")}}});
    y = emitente(t, y, w, emailEmissor(), nomeUsuario());
    y = destinatarioFornecedor(t, y, w,
                               {QStringLiteral("CNPJ_CPF_FORNCEDOR"), QStringLiteral("NOME_CIDADE_FORNECEDOR"),
                                QStringLiteral("CONTATO")});

    y = secao(t, y, QStringLiteral("INFORMAÇÕES DO PEDIDO"), w);
    caixaCodigoNome(t, 0, y, w * 0.5, QStringLiteral("CFOP"), QStringLiteral("NATUREZA_OPERACAO"),
                    QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
    caixaCodigoNome(t, w * 0.5, y, w * 0.3, QStringLiteral("REPRESENTANTE"), QStringLiteral("REPRESENTANTE"),
                    QStringLiteral("NOME_REPRESENTANTE"));
    caixa(t, w * 0.8, y, w * 0.2, QStringLiteral("FONE"), QStringLiteral("FONE_REPRESENTANTE"));
    y += alturaCaixa;
    caixaCalculada(t, 0, y, w, QStringLiteral("CONDIÇÕES DE PAGAMENTO"), [](const report::Context& c) {
        QVariantMap p;
        for (int n = 1; n <= 8; ++n) {
            const QString coluna = QStringLiteral("DIAS_%1").arg(n, 2, 10, QLatin1Char('0'));
            p.insert(coluna, c.value(coluna));
        }
        p.insert(QStringLiteral("CONDICAO_PAGAMENTO"), c.value(QStringLiteral("CONDICAO_PAGAMENTO")));
        return QVariant(CondicaoPagamentoPedidoCompra(p));
    });
    y += alturaCaixa + 4;

    t.height = y;

    // The company chooses between the material's code and its reference.
    const bool referencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA_MATERIAL"));

    // The column heads atop every page.
    report::Band& ch = l.columnHeader;
    y = secao(ch, 0, QStringLiteral("PRODUTOS/SERVIÇOS"), w);
    const double x[] = {0, 55, 300, 325, 375, 425, 475, 505};
    const auto larg = [&](int i) { return (i < 7 ? x[i + 1] : w) - x[i] - 2; };
    const QString cab[] = {referencia ? QStringLiteral("Referência") : QStringLiteral("Código"),
                           QStringLiteral("DESCRIÇÃO DO PRODUTO/SERVIÇO"),
                           QStringLiteral("UN"),
                           QStringLiteral("QTDE"),
                           QStringLiteral("VALOR"),
                           QStringLiteral("TOTAL"),
                           QStringLiteral("% IPI"),
                           QStringLiteral("% ICMS")};
    for (int i = 0; i < 8; ++i)
        ch.addLabel({x[i], y, larg(i), 10}, cab[i], i >= 3 ? Qt::AlignRight : Qt::AlignLeft).setBold();
    ch.addLine(y + 11);
    ch.height = y + 13;

    // A line's remark under its description: the memo starts at the band's
    // foot with no height of its own, so the line grows by the remark only.
    report::Band& d = l.detail;
    if (referencia)
        d.addField({x[0], 0, larg(0), 10}, QStringLiteral("REFERENCIA"));
    else
        d.addField({x[0], 0, larg(0), 10}, QStringLiteral("MATERIA_PRIMA"), QString(), Qt::AlignRight);
    d.addField({x[1], 0, larg(1), 10}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({x[2], 0, larg(2), 10}, QStringLiteral("UNIDADE_COMPRA"));
    d.addField({x[3], 0, larg(3), 10}, QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({x[4], 0, larg(4), 10}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[5], 0, larg(5), 10}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[6], 0, larg(6), 10}, QStringLiteral("IPI"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[7], 0, larg(7), 10}, QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addMemo({x[1], report::px(14), w - x[1], 0}, QStringLiteral("I_OBSERVACAO")).setPrintWhen([](const report::Context& c) {
        return !c.text(QStringLiteral("I_OBSERVACAO")).trimmed().isEmpty();
    });
    d.height = report::px(14);

    report::Band& s = l.summary;
    s.addLine(0);
    y = secao(s, 2, QStringLiteral("TOTAIS"), w);
    y = caixasTotais(s, y, w, 6,
                     {{"BASE ICMS", "BASE_ICMS", ",0.00"},
                      {"VALOR ICMS", "VALOR_ICMS", ",0.00"},
                      {"BASE IPI", "BASE_IPI", ",0.00"},
                      {"VALOR IPI", "VALOR_IPI", ",0.00"},
                      {"TOTAL PRODUTO", "TOTAL_MATERIA_PRIMA", ",0.00"},
                      {"TOTAL PEDIDO", "TOTAL_PEDIDO", ",0.00"},
                      {"VALOR DESPESA", "P_VALOR_DESPESA", ",0.00"},
                      {"DESC. MAT. PRIMA", "P_VALOR_DESCONTO_MATERIA_PRIMA", ",0.00"},
                      {"DESC. TOTAL", "P_VALOR_DESCONTO", ",0.00"},
                      {"VALOR DO FRETE", "P_VALOR_FRETE", ",0.00"},
                      {"PESO BRUTO", "PESO_BRUTO", ",0.00000"},
                      {"PESO LIQUIDO", "PESO_LIQUIDO", ",0.00000"}});
    y = transportadoraCompra(s, y, w);
    s.height = secaoMemo(s, y, QStringLiteral("OBSERVAÇÕES DO PEDIDO"), QStringLiteral("OBSERVACAO"), w);

    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

// The text-mode rows: one per line (one without lines), the header repeated.
QList<QVariantMap> linhasTextoPedidoCompra(int empresa, int numero)
{
    QStringList dias;
    for (int n = 1; n <= 8; ++n)
        dias << QStringLiteral("P.DIAS_%1 P_DIAS_%1").arg(n, 2, 10, QLatin1Char('0'));
    return LerLinhasDocumento(
        QStringLiteral(
            "SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.NUMERO_PEDIDO P_NUMERO_PEDIDO, P.CONTATO P_CONTATO, "
            "P.FORNECEDOR P_FORNECEDOR, P.DATA_EMBARQUE P_DATA_EMBARQUE, P.VALOR_IPI P_VALOR_IPI, "
            "P.TOTAL_MATERIA_PRIMA P_TOTAL_MATERIA_PRIMA, P.TOTAL P_TOTAL, P.VALOR_DESPESA P_VALOR_DESPESA, "
            "P.CONDICAO_PAGAMENTO, P.TRANSPORTADORA P_TRANSPORTADORA, P.TIPO_FRETE P_TIPO_FRETE, "
            "P.OBSERVACAO P_OBSERVACAO, P.NATUREZA_OPERACAO P_NATUREZA_OPERACAO, P.ALIQUOTA_ICMS P_ALIQUOTA_ICMS, "
            "P.REPRESENTANTE P_REPRESENTANTE, P.TAXA_FINANCEIRA P_TAXA_FINANCEIRA, "
            "P.LOTES_APLICACAO P_LOTES_APLICACAO, %1, F.NOME NOME_FORNECEDOR, F.CNPJ_CPF CNPJ_CPF_FORNECEDOR, "
            "F.FONE FONE_FORNECEDOR, F.IE_RG IE_RG_FORNECEDOR, F.FAX FAX_FORNECEDOR, "
            "%2 ENDERECO_FORNECEDOR, %3 CIDADE_FORNECEDOR, I.SEQ I_SEQ, I.MATERIA_PRIMA I_MATERIA_PRIMA, "
            "I.DESCRICAO DESCRICAO_MATERIA_PRIMA, I.UNIDADE_COMPRA, I.QUANTIDADE_COMPRA I_QUANTIDADE_COMPRA, "
            "I.QUANTIDADE_CONSUMO I_QUANTIDADE_CONSUMO, I.UNIDADE_CONSUMO, I.VALOR I_VALOR, I.TOTAL I_TOTAL, "
            "I.ALIQUOTA_IPI M_IPI, I.VALOR_IPI I_VALOR_IPI, M.ESPESSURA_TECNICA M_ESPESSURA_TECNICA, "
            "TR.NOME NOME_TRANSPORTADORA, TR.FONE FONE_TRANSPORTADORA, TF.DESCRICAO DESCRICAO_TIPO_FRETE, "
            "NA.DESCRICAO DESCRICAO_NATUREZA_OPERACAO, RC.NOME NOME_REPRESENTANTE, RC.FONE FONE_REPRESENTANTE, "
            "RC.FAX FAX_REPRESENTANTE, RC.CELULAR CELULAR_REPRESENTANTE "
            "FROM PEDIDO_COMPRA P "
            "LEFT JOIN IT_PEDIDO_COMPRA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
            "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
            "LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
            "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = P.EMPRESA AND TR.CADASTRO = P.TRANSPORTADORA "
            "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = P.EMPRESA AND TF.CADASTRO = P.TIPO_FRETE "
            "LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = P.EMPRESA AND NA.CADASTRO = P.NATUREZA_OPERACAO "
            "LEFT JOIN REPRESENTANTE_COMPRA RC ON RC.EMPRESA = P.EMPRESA AND RC.CADASTRO = P.REPRESENTANTE "
            "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
            "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO ORDER BY I.NUMERO, I.SEQ")
            .arg(dias.join(QStringLiteral(", ")), fichacadastro::juntar("F.ENDERECO", "F.BAIRRO"),
                 QStringLiteral("TRIM(COALESCE(TRIM(F.CEP), '') || ' ' || COALESCE(TRIM(C.NOME), '') || ' ' || "
                                "COALESCE(TRIM(C.ESTADO), ''))")),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}});
}

// The text-mode document, in copies, all in one output.
bool imprimirTextoPedidoCompra(int empresa, int numero)
{
    const QList<QVariantMap> linhas = linhasTextoPedidoCompra(empresa, numero);
    const int itens = static_cast<int>(ItensPedidoCompra(linhas).size());
    const int cabem = ItensCabemPedidoCompra(linhas);
    if (cabem < itens) {
        MensagemAtencao(QStringLiteral("O Pedido possui mais itens do que o formulário comporta (%1). "
                                       "Imprima no modo gráfico.")
                            .arg(cabem));
        return false;
    }
    const int copias =
        PerguntarQuantidadeCopias(QStringLiteral("Confirma Impressão do Pedido do Fornecedor ?"), QString(), 255);
    if (copias <= 0)
        return false;
    const QStringList valores = ValoresPedidoCompra(LerEmitenteDocumento(), AgoraEstacao(), linhas);
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo Pedido do Fornecedor..."), true);
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    ModoImpressaoTexto modo;
    // Its item lines are fixed: every template line is written once.
    modo.linhasRepetidas = 1;
    modo.copias = copias;
    const bool impresso =
        ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/pedido_compra.kvp")), PortaImpressora1,
                               [&valores] { DefinirValoresImpressao(valores); }, modo, fechar);
    fechar();
    return impresso;
}

} // namespace

FichaPedidoCompra::FichaPedidoCompra(int empresa, int numero)
    : FichaCadastro(sqlFichaPedidoCompra(), empresa, numero, QStringLiteral("Pedido de Compra"))
{
    montarFichaPedidoCompra(relatorio().layout());
}

void ImprimirPedidoCompra(int empresa, int numero, QWidget* dono)
{
    // The issuer's e-mail and contact come from the logged user.
    CarregarUsuario();
    FichaPedidoCompra ficha(empresa, numero);
    const bool texto = ImpressaoDos == 2 && DestinoImpressao != 4;
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(texto ? QStringLiteral("Pedido de Compra a imprimir não informado ou inexistente. Verifique...")
                              : QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    if (DestinoImpressao == 0)
        return;
    if (texto) {
        imprimirTextoPedidoCompra(empresa, numero);
        return;
    }
    QStringList destinatarios;
    if (DestinoImpressao == 4) {
        const QString status = ficha.valor(QStringLiteral("STATUS")).toString().trimmed();
        if (status != QLatin1String("Liberado")) {
            MensagemAtencao(QStringLiteral("Impossível enviar E-mail de um pedido com o status ") + status +
                            QStringLiteral(". Verifique..."));
            return;
        }
        const std::optional<QString> email = EmailDoFornecedor(ficha.valor(QStringLiteral("EMAIL_FORNECEDOR")).toString(),
                                                               ficha.valor(QStringLiteral("NOME_FORNECEDOR")).toString());
        if (!email)
            return;
        destinatarios << *email;
    }
    const int anterior = NumeroDocumento;
    NumeroDocumento = numero;
    SaidaDocumentoImpressao(ficha, QStringLiteral("Pedido_Compra_"),
                            QStringLiteral("Pedido de Compra Nº %1").arg(numero, 6, 10, QLatin1Char('0')), destinatarios,
                            dono);
    NumeroDocumento = anterior;
}
