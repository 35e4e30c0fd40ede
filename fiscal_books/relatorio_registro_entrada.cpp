#include "fiscal_books/relatorio_registro_entrada.h"

#include "frames/relatorio_filtros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

int QuinzenaRegistroEntrada(const QDate& data) { return data.day() <= 15 ? 1 : 2; }

QString TextoQuinzenaRegistroEntrada(int mes, int quinzena)
{
    return MaiusculasComAcentos(ObterNomeMesExtenso(mes)) +
           (quinzena == 1 ? QStringLiteral(" - 1ª QUINZENA") : QStringLiteral(" - 2ª QUINZENA"));
}

TRelatorioRegistroEntrada::TRelatorioRegistroEntrada(const QString& nomeFormulario, const QString& titulo,
                                                     QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro:  "));
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Emissão"), false);
    periodo = adicionarPeriodo(QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
                               QStringLiteral("edtdata_inicial"), QStringLiteral("edtdata_final"));
    periodo.inicial->mensagemInvalida = QStringLiteral("Data de emissão inicial não informada ou inválida. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data de emissão final não informada ou inválida. Verifique...");
    cbfornecedor = adicionarCaixa(QStringLiteral("cbfornecedor"), QStringLiteral("Fornecedor"), false);
    edtfornecedor = adicionarCodigo(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                    cadastros::fornecedor(), QStringLiteral("Fornecedor"),
                                    QStringLiteral("Razão Social / Nome do Fornecedor"));
    filtroDaCaixa(cbemissao,
                  {periodo.inicial->rotulo, periodo.inicial->edit, periodo.final->rotulo, periodo.final->edit},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbfornecedor, ControlesCodigo(edtfornecedor));
    adicionarPadrao([this] {
        cbemissao->setChecked(false);
        cbfornecedor->setChecked(false);
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
        edtfornecedor->limpar();
    });
    usarBotaoFiltrar(true);
    definirTextoNoDestino(false);
}

void TRelatorioRegistroEntrada::limparTambem(QCheckBox* caixa)
{
    adicionarPadrao([caixa] { caixa->setChecked(false); });
}

void TRelatorioRegistroEntrada::validarFiltros()
{
    if (cbemissao->isChecked()) {
        periodo.inicial->dataValida();
        periodo.final->dataValida();
    }
    if (cbfornecedor->isChecked())
        ExigirCodigo(edtfornecedor, QStringLiteral("Fornecedor não informado. Preencha o campo para continuar..."));
}

void TRelatorioRegistroEntrada::aplicarFiltros(SqlRelatorio& sql)
{
    sql << QStringLiteral("WHERE R.EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QList<OpcaoFiltroRelatorio> opcoes;
    opcoes << OpcaoPeriodo(cbemissao, periodo, [] { return QStringLiteral("R.EMISSAO"); },
                           [] { return QStringLiteral("Emissão ==>"); });
    opcoes << OpcaoCodigo(cbfornecedor, edtfornecedor, QStringLiteral("R.FORNECEDOR"), QStringLiteral("Fornecedor ==>"));
    AplicarOpcoesFiltro(opcoes, sql, true);
}

void TRelatorioRegistroEntrada::montarCabecalho(report::Layout& l, bool paisagem)
{
    if (paisagem)
        l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
}
