#include "reports/stock_production/relatorio_requisicao_material.h"

#include "frames/relatorio_filtros.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "products/composicao_produto.h"
#include "services/globais.h"

#include <QRadioButton>

TRelatorioRequisicaoMaterial::TRelatorioRequisicaoMaterial(const QString& nomeFormulario, const QString& titulo,
                                                           QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
    periodo = adicionarPeriodo(QStringLiteral("Emissão Inicial"), QStringLiteral("Emissão Final"));
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data da Emissão Inicial não Informada ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data da Emissão Final não Informada ou Inválido. Verifique...");
}

void TRelatorioRequisicaoMaterial::adicionarFaixaMaterial()
{
    rgfiltro = adicionarOpcoes(QStringLiteral("rgfiltro"), QStringLiteral(" Opção de Filtro "),
                               {QStringLiteral("Estrutura do Material"), QStringLiteral("Código da Matéria-Prima")}, 0);
    estrutura = adicionarFaixaCodigosTexto(
        QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"), cadastros::estruturaMateriaPrima(),
        MascaraEstruturaMateriaPrima, TamanhoChaveEstruturaMateriaPrima,
        {QStringLiteral("Estrutura Inicial"), QStringLiteral("Estrutura Final")},
        {QStringLiteral("Descrição da Estrutura do Material Inicial"),
         QStringLiteral("Descrição da Estrutura do Material Final")},
        QStringLiteral("0"), QStringLiteral("999999999"));
    materia_prima = adicionarFaixaCodigos(
        QStringLiteral("materia_prima"), QStringLiteral("descricao_materia_prima"), CadastroMaterialComposicao(),
        {QStringLiteral("Código Inicial"), QStringLiteral("Código Final")},
        {QStringLiteral("Descrição da Matéria-Prima Inicial"), QStringLiteral("Descrição da Matéria-Prima Final")});
    for (CampoCodigoRelatorio* c : {materia_prima.inicial, materia_prima.final})
        c->filtroPesquisa.tipo = QStringLiteral("Material");
    // Choosing the material codes sets their range anew.
    connect(rgfiltro.opcoes.at(1), &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            faixaMateriais();
        mostrarFaixa();
    });
    adicionarPadrao([this] {
        periodo.mesAtual();
        rgfiltro.escolher(0);
        faixaMateriais();
        mostrarFaixa();
    });
    // Laid out with the structure range only, as it shows.
    mostrarFaixa();
}

bool TRelatorioRequisicaoMaterial::porEstrutura() const
{
    return rgfiltro.indice() != 1;
}

void TRelatorioRequisicaoMaterial::faixaMateriais()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT MIN(CADASTRO), MAX(CADASTRO) FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND TIPO_MATERIA_PRIMA = '2' AND CADASTRO BETWEEN 0 AND 999999999"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    if (q.field(0).isNull()) {
        materia_prima.inicial->limpar();
        materia_prima.final->limpar();
        return;
    }
    materia_prima.inicial->buscar(q.field(0).asInt());
    materia_prima.final->buscar(q.field(1).asInt());
}

void TRelatorioRequisicaoMaterial::mostrarFaixa()
{
    const bool e = porEstrutura();
    for (QWidget* w : ControlesCodigo(estrutura.inicial) + ControlesCodigo(estrutura.final))
        w->setVisible(e);
    for (QWidget* w : ControlesCodigo(materia_prima.inicial) + ControlesCodigo(materia_prima.final))
        w->setVisible(!e);
}

void TRelatorioRequisicaoMaterial::condicoesRequisicao(SqlRelatorio& sql)
{
    sql << QStringLiteral("WHERE R.EMPRESA = :EMPRESA AND R.EMISSAO >= :DATA_INICIAL AND R.EMISSAO < :DATA_FINAL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_INICIAL"), periodo.inicial->dataValida());
    sql.parametro(QStringLiteral("DATA_FINAL"), periodo.final->dataValida().addDays(1));
    if (porEstrutura()) {
        sql << QStringLiteral("AND M.ESTRUTURA BETWEEN :ESTRUTURA_INICIAL AND :ESTRUTURA_FINAL");
        sql.parametro(QStringLiteral("ESTRUTURA_INICIAL"), estrutura.inicial->texto());
        sql.parametro(QStringLiteral("ESTRUTURA_FINAL"), estrutura.final->texto());
    } else {
        sql << QStringLiteral("AND I.MATERIA_PRIMA BETWEEN :MATERIAL_INICIAL AND :MATERIAL_FINAL");
        sql.parametro(QStringLiteral("MATERIAL_INICIAL"), materia_prima.inicial->valor());
        sql.parametro(QStringLiteral("MATERIAL_FINAL"), materia_prima.final->valor());
    }
}
