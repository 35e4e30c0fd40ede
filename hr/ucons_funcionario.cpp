#include "hr/ucons_funcionario.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_funcionario::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("FUNCIONARIO"));
    d.titulo = QStringLiteral("Consulta dos Funcionários...");
    d.colunas[1].titulo = QStringLiteral("Nome do Funcionário");
    d.colunas[2].titulo = QStringLiteral("Fantasia / Sobrenome");
    d.colunas.append({QStringLiteral("FONE"), QStringLiteral("Fone"), 130});
    d.camposExtras = {QStringLiteral("NUMERO_CARTAO_PONTO")};
    return d;
}

Tfrmcons_funcionario::Tfrmcons_funcionario(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_funcionario"), declaracao(), parent)
{
}

void Tfrmcons_funcionario::screenShown()
{
    // Nickname order whatever mode the caller set; a caller without an
    // alternative index gets the name order.
    const int ordem = IndicePesquisaAlternativo.trimmed().isEmpty() ? 0 : 1;
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == ordem);
    janela().definirOrdem(ordem);
    ModoPesquisa = QStringLiteral("n");
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_funcionario::aoEscolher()
{
    JanelaConsulta& j = janela();
    const int linha = j.currentRow();
    const int coluna = j.columnIndex(QStringLiteral("NUMERO_CARTAO_PONTO"));
    const QVariant cartao = linha >= 0 && coluna >= 0 ? j.value(linha, coluna) : QVariant();
    TextoPesquisa = cartao.isNull() ? QString() : cartao.toString();
}
