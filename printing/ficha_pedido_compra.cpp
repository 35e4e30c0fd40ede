#include "printing/email_fornecedor.h"
#include "printing/ficha_pedido_compra.h"

#include "frames/dialogos.h"
#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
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
    return QStringLiteral(
        "SELECT P.NUMERO AS CADASTRO, P.EMISSAO, P.DATA_EMBARQUE, P.STATUS, P.FORNECEDOR, F.NOME, F.EMAIL, "
        "TRIM(COALESCE(TRIM(F.ENDERECO), '') || ' ' || COALESCE(TRIM(F.BAIRRO), '')) AS ENDERECO, "
        "C.NOME AS CIDADE, C.ESTADO, F.CNPJ_CPF, F.IE_RG, F.FONE, P.CONTATO, P.NATUREZA_OPERACAO, "
        "N.DESCRICAO AS DESCRICAO_NATUREZA, R.NOME AS NOME_REPRESENTANTE, T.NOME AS NOME_TRANSPORTADORA, "
        "TF.DESCRICAO AS DESCRICAO_TIPO_FRETE, P.CONDICAO_PAGAMENTO, P.LOTES_APLICACAO, "
        "P.DIAS_01, P.DIAS_02, P.DIAS_03, P.DIAS_04, P.DIAS_05, P.DIAS_06, P.DIAS_07, P.DIAS_08, "
        "I.SEQ, I.MATERIA_PRIMA, M.REFERENCIA, I.DESCRICAO, I.UNIDADE_COMPRA, I.QUANTIDADE_COMPRA, I.VALOR, "
        "I.ALIQUOTA_ICMS AS ICMS_ITEM, I.ALIQUOTA_IPI AS IPI_ITEM, I.TOTAL AS TOTAL_ITEM, "
        "P.TOTAL_MATERIA_PRIMA, P.BASE_ICMS, P.VALOR_ICMS, P.BASE_IPI, P.VALOR_IPI, P.BASE_ST, P.VALOR_ST, "
        "P.VALOR_FRETE, P.VALOR_DESPESA, P.VALOR_DESCONTO, P.VALOR_DESCONTO_MATERIA_PRIMA, P.PESO_BRUTO, "
        "P.PESO_LIQUIDO, P.TOTAL, P.OBSERVACAO "
        "FROM PEDIDO_COMPRA P "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
        "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
        "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND N.CADASTRO = P.NATUREZA_OPERACAO "
        "LEFT JOIN REPRESENTANTE_COMPRA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = P.REPRESENTANTE "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = P.EMPRESA AND T.CADASTRO = P.TRANSPORTADORA "
        "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = P.EMPRESA AND TF.CADASTRO = P.TIPO_FRETE "
        "LEFT JOIN IT_PEDIDO_COMPRA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
        "LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
        "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montarFichaPedidoCompra(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("PEDIDO DE COMPRA"));

    report::Group g;
    g.name = QStringLiteral("PEDIDO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Data de Entrega:"), QStringLiteral("DATA_EMBARQUE"), 80,
        QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Status............:"), QStringLiteral("STATUS"), 100);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Fornecedor"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Fornecedor.....:"), QStringLiteral("FORNECEDOR"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Cidade....:"), QStringLiteral("CIDADE"), 150);
    h.addField({largura - 30, y, 30, alturaTexto}, QStringLiteral("ESTADO"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF"), 110);
    par(h, meio, y, 40, QStringLiteral("IE / RG...:"), QStringLiteral("IE_RG"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE"), 110);
    par(h, meio, y, 40, QStringLiteral("Contato..:"), QStringLiteral("CONTATO"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Natureza........:"), QStringLiteral("NATUREZA_OPERACAO"), 50);
    h.addField({r + 56, y, meio - r - 60, alturaTexto}, QStringLiteral("DESCRICAO_NATUREZA"));
    par(h, meio, y, 60, QStringLiteral("Representante:"), QStringLiteral("NOME_REPRESENTANTE"), largura - meio - 62);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Transportadora:"), QStringLiteral("NOME_TRANSPORTADORA"), meio - r - 4);
    par(h, meio, y, 60, QStringLiteral("Tipo de Frete..:"), QStringLiteral("DESCRICAO_TIPO_FRETE"), largura - meio - 62);
    y += alturaLinha;
    h.addLabel({0, y, r, alturaTexto}, QStringLiteral("Cond. Pagto....:"));
    h.addComputed({r + 2, y, largura - r - 2, alturaTexto}, [](const report::Context& c) {
        QVariantMap p;
        for (int n = 1; n <= 8; ++n) {
            const QString coluna = QStringLiteral("DIAS_%1").arg(n, 2, 10, QLatin1Char('0'));
            p.insert(coluna, c.value(coluna));
        }
        p.insert(QStringLiteral("CONDICAO_PAGAMENTO"), c.value(QStringLiteral("CONDICAO_PAGAMENTO")));
        return QVariant(CondicaoPagamentoPedidoCompra(p));
    });
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Materiais"), largura);
    y += 18;
    const double colunas[] = {0, 25, 65, 275, 300, 360, 420, 455, 490};
    // The company chooses between the material's code and its reference.
    const bool referencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA_MATERIAL"));
    const char* titulos[] = {"Seq", referencia ? "Referência" : "Código", "Descrição", "Un.", "Quantidade", "Valor",
                             "ICMS", "IPI", "Total"};
    for (int i = 0; i < 9; ++i)
        h.addLabel({colunas[i], y, (i < 8 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 28, alturaTexto}, QStringLiteral("SEQ"));
    if (referencia)
        d.addField({colunas[1], 0, 48, alturaTexto}, QStringLiteral("REFERENCIA"));
    else
        d.addField({colunas[1], 0, 48, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[2], 0, 208, alturaTexto}, QStringLiteral("DESCRICAO"));
    d.addField({colunas[3], 0, 28, alturaTexto}, QStringLiteral("UNIDADE_COMPRA"));
    d.addField({colunas[4], 0, 58, alturaTexto}, QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.addField({colunas[5], 0, 58, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.0000"), Qt::AlignRight);
    d.addField({colunas[6], 0, 33, alturaTexto}, QStringLiteral("ICMS_ITEM"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[7], 0, 33, alturaTexto}, QStringLiteral("IPI_ITEM"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[8], 0, largura - colunas[8], alturaTexto}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {
        {"Total Produtos:", "TOTAL_MATERIA_PRIMA"}, {"Base ICMS:", "BASE_ICMS"}, {"Valor ICMS:", "VALOR_ICMS"},
        {"Base IPI:", "BASE_IPI"},                 {"Valor IPI:", "VALOR_IPI"}, {"Valor ST:", "VALOR_ST"},
        {"Frete:", "VALOR_FRETE"},                 {"Despesas:", "VALOR_DESPESA"}, {"Desconto:", "VALOR_DESCONTO"},
        {"Peso Bruto:", "PESO_BRUTO"},             {"Peso Líquido:", "PESO_LIQUIDO"}, {"Total do Pedido:", "TOTAL"},
    };
    int i = 0;
    for (const auto& t : totais) {
        const double x = (i % 3) * (largura / 3);
        if (i > 0 && i % 3 == 0)
            y += alturaLinha;
        const bool peso = QByteArray(t.campo).startsWith("PESO");
        par(f, x, y, 70, QString::fromUtf8(t.rotulo), QString::fromLatin1(t.campo), largura / 3 - 80,
            peso ? QStringLiteral(",0.00000") : QStringLiteral(",0.00"));
        ++i;
    }
    y += alturaLinha;
    f.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    f.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = y + alturaLinha;

    MontarRodapePadrao(l);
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
    FichaPedidoCompra ficha(empresa, numero);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Pedido de Compra a imprimir não informado ou inexistente. Verifique..."));
        return;
    }
    if (DestinoImpressao == 0)
        return;
    if (ImpressaoDos == 2 && DestinoImpressao != 4) {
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
        const std::optional<QString> email = EmailDoFornecedor(ficha.valor(QStringLiteral("EMAIL")).toString(),
                                                           ficha.valor(QStringLiteral("NOME")).toString());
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
