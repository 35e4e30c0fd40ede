#include "printing/ficha_solicitacao_ordem_compra.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

namespace {

// The n-th newest purchase value of the item's material (0 the newest).
QString ultimaCompraSolicitacao(int n)
{
    return QStringLiteral("(SELECT FIRST 1 SKIP %1 IE.VALOR FROM IT_ENTRADA IE JOIN ENTRADA E "
                          "ON E.EMPRESA = IE.EMPRESA AND E.NUMERO = IE.NUMERO WHERE IE.EMPRESA = I.EMPRESA "
                          "AND IE.MATERIA_PRIMA = I.MATERIA_PRIMA ORDER BY E.RECEBIMENTO DESC, E.NUMERO DESC) AS COMPRA_%2")
        .arg(n)
        .arg(n + 1);
}

QString sqlSolicitacaoOrdemCompra(bool somentePendentes)
{
    return QStringLiteral("SELECT S.NUMERO AS CADASTRO, S.EMISSAO, S.FORNECEDOR, S.NOME_FORNECEDOR, S.ENDERECO_FORNECEDOR, "
                          "S.FONE_FORNECEDOR, S.CONTATO_FORNECEDOR, P.INSTITUICAO, U.NOME_COMPLETO, "
                          "I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, I.UNIDADE_MATERIA_PRIMA, I.QUANTIDADE, "
                          "I.STATUS_ORDEM_COMPRA, ") +
           ultimaCompraSolicitacao(0) + QStringLiteral(", ") + ultimaCompraSolicitacao(1) + QStringLiteral(", ") + ultimaCompraSolicitacao(2) +
           QStringLiteral(" FROM SOLICITACAO_ORDEM_COMPRA S "
                          "JOIN IT_SOLICITACAO_ORDEM_COMPRA I ON I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO "
                          "LEFT JOIN PARSIS P ON P.EMPRESA = S.EMPRESA "
                          "LEFT JOIN USUARIO_SISTEMA U ON U.CADASTRO = S.USUARIO_SISTEMA "
                          "WHERE S.EMPRESA = :EMPRESA AND S.NUMERO = :CADASTRO ") +
           (somentePendentes ? QStringLiteral("AND I.STATUS_ORDEM_COMPRA = 'Pendente' ") : QString()) +
           QStringLiteral("ORDER BY I.DESCRICAO_MATERIA_PRIMA, I.SEQ");
}

void montarSolicitacaoOrdemCompra(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double r = 80;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("Solicitação da Ordem de Compra Nº"));

    report::Group g;
    g.name = QStringLiteral("SOLICITACAO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    h.addField({0, y, largura, alturaTexto}, QStringLiteral("INSTITUICAO")).setBold();
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Fornecedor"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Fornecedor.....:"), QStringLiteral("NOME_FORNECEDOR"), largura - r - 4);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO_FORNECEDOR"), largura - r - 4);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE_FORNECEDOR"), 110);
    par(h, largura / 2, y, 60, QStringLiteral("Contato.....:"), QStringLiteral("CONTATO_FORNECEDOR"), largura / 2 - 64);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Materiais"), largura);
    y += 18;
    const double colunas[] = {0, 45, 245, 270, 330, 385, 435, 485};
    const char* titulos[] = {"Código", "Descrição", "UN", "Quantidade", "Status", "Última", "Penúltima", "Antepenúlt."};
    for (int i = 0; i < 8; ++i)
        h.addLabel({colunas[i], y, (i < 7 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]), i == 3 || i > 4 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 43, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[1], 0, 198, alturaTexto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({colunas[2], 0, 23, alturaTexto}, QStringLiteral("UNIDADE_MATERIA_PRIMA"));
    d.addField({colunas[3], 0, 58, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({colunas[4], 0, 53, alturaTexto}, QStringLiteral("STATUS_ORDEM_COMPRA"));
    for (int i = 0; i < 3; ++i)
        d.addField({colunas[5 + i], 0, (i < 2 ? colunas[6 + i] : largura) - colunas[5 + i] - 2, alturaTexto},
                   QStringLiteral("COMPRA_%1").arg(i + 1), QStringLiteral(",0.0000"), Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& f = l.groups.back().footer;
    f.addLine(0);
    par(f, 0, 4, r, QStringLiteral("Usuário...........:"), QStringLiteral("NOME_COMPLETO"), largura - r - 4);
    f.height = 4 + alturaLinha;
    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaSolicitacaoOrdemCompra::FichaSolicitacaoOrdemCompra(int empresa, int numero, bool somentePendentes)
    : FichaCadastro(sqlSolicitacaoOrdemCompra(somentePendentes), empresa, numero, QStringLiteral("Solicitação da Ordem de Compra"))
{
    montarSolicitacaoOrdemCompra(relatorio().layout());
}

void ImprimirSolicitacaoOrdemCompra(int empresa, int numero, QWidget* dono)
{
    const bool somentePendentes = Confirmar(QStringLiteral("Deseja Imprimir Somente os Materiais Pendentes?"));
    FichaSolicitacaoOrdemCompra ficha(empresa, numero, somentePendentes);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    PerguntarDestinoRelatorio(false, false, dono);
    SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
}
