#include "printing/ficha_orcamento_compra_montagem.h"

#include "frames/formularios.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/layouts_financeiros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

namespace fichaorcamentocompramontagem {

using namespace blocoscomerciais;

QString sqlOrcamentoCompraMontagem()
{
    // One row per material, its quantities over the assemblies summed apart
    // from the header (whose remark is a text blob).
    return QStringLiteral("SELECT O.NUMERO AS CADASTRO, O.NUMERO, O.DATA, O.DATA_INICIAL, O.DATA_FINAL, "
                          "O.ORCAMENTO_INICIAL, O.ORCAMENTO_FINAL, O.OBSERVACAO, M.MATERIA_PRIMA, "
                          "M.DESCRICAO_MATERIA_PRIMA, M.UNIDADE_MATERIA_PRIMA, M.QUANTIDADE "
                          "FROM ORCAMENTO_COMPRA_MONTAGEM O "
                          "JOIN (SELECT I.EMPRESA, I.NUMERO, I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, "
                          "I.UNIDADE_MATERIA_PRIMA, SUM(I.QUANTIDADE) AS QUANTIDADE "
                          "FROM IT_ORCAMENTO_COMPRA_MONTAGEM I WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :CADASTRO "
                          "GROUP BY I.EMPRESA, I.NUMERO, I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, "
                          "I.UNIDADE_MATERIA_PRIMA) M ON M.EMPRESA = O.EMPRESA AND M.NUMERO = O.NUMERO "
                          "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO "
                          "ORDER BY M.DESCRICAO_MATERIA_PRIMA, M.MATERIA_PRIMA");
}

void montar(report::Layout& l)
{
    const double w = l.width();
    l.font = report::defaultFont(7);

    report::Band& t = l.title;
    double y = cabecalhoDocumento(
        t, w, QStringLiteral("Orçamento de Compras por Montagem"), QString(),
        {{QStringLiteral("ORÇAMENTO DE COMPRA Nº:"), {QStringLiteral("NUMERO"), QString()}},
         {QStringLiteral("DATA DE CRIAÇÃO"), {QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy")}}});
    y = emitenteEmpresa(t, y, w);
    y = secao(t, y, QStringLiteral("FILTRO"), w);
    caixa(t, 0, y, w / 4, QStringLiteral("NÚMERO INICIAL:"), QStringLiteral("ORCAMENTO_INICIAL"));
    caixa(t, w / 4, y, w / 4, QStringLiteral("NÚMERO FINAL:"), QStringLiteral("ORCAMENTO_FINAL"));
    caixa(t, w / 2, y, w / 4, QStringLiteral("DATA INICIAL:"), QStringLiteral("DATA_INICIAL"),
          QStringLiteral("dd/mm/yyyy"));
    caixa(t, 3 * w / 4, y, w / 4, QStringLiteral("DATA FINAL:"), QStringLiteral("DATA_FINAL"),
          QStringLiteral("dd/mm/yyyy"));
    y += alturaCaixa + 4;
    t.height = y;

    // The column heads atop every page.
    report::Band& ch = l.columnHeader;
    y = secao(ch, 0, QStringLiteral("MATERIAIS"), w);
    const double x[] = {0, 60, 420, 460};
    const char* cab[] = {"CÓDIGO", "DESCRIÇÃO DA MATÉRIA-PRIMA", "UN", "QTDE. TOTAL"};
    const auto larg = [&](int i) { return (i < 3 ? x[i + 1] : w) - x[i] - 2; };
    for (int i = 0; i < 4; ++i)
        ch.addLabel({x[i], y, larg(i), 10}, QString::fromUtf8(cab[i]), i == 3 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    ch.addLine(y + 11);
    ch.height = y + 13;

    report::Band& d = l.detail;
    d.addField({x[0], 0, larg(0), 10}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({x[1], 0, larg(1), 10}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({x[2], 0, larg(2), 10}, QStringLiteral("UNIDADE_MATERIA_PRIMA"));
    d.addField({x[3], 0, larg(3), 10}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.height = 11;

    report::Band& s = l.summary;
    s.addLine(0);
    s.height = secaoMemo(s, 2, QStringLiteral("OBSERVAÇÕES"), QStringLiteral("OBSERVACAO"), w);

    // Its own credit line, as the other purchasing documents print it.
    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichaorcamentocompramontagem

FichaOrcamentoCompraMontagem::FichaOrcamentoCompraMontagem(int empresa, int numero)
    : FichaCadastro(fichaorcamentocompramontagem::sqlOrcamentoCompraMontagem(), empresa, numero,
                    QStringLiteral("Orçamento de Compras por Montagem"))
{
    fichaorcamentocompramontagem::montar(relatorio().layout());
}

void ImprimirOrcamentoCompraMontagem(int empresa, int numero, QWidget* dono)
{
    FichaOrcamentoCompraMontagem ficha(empresa, numero);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    if (DestinoImpressao < 1 || DestinoImpressao > 3)
        return;
    ficha.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
}
