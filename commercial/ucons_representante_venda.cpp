#include "commercial/ucons_representante_venda.h"

DeclaracaoConsulta Tfrmcons_representante_venda::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("REPRESENTANTE_VENDA"));
    d.titulo = QStringLiteral("Consulta dos Representantes de Venda...");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 55, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Representante"), 303},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia / Sobrenome"), 117},
                 {QStringLiteral("FONE"), QStringLiteral("Fone"), 85},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 135}};
    return d;
}

Tfrmcons_representante_venda::Tfrmcons_representante_venda(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_representante_venda"), declaracao(), parent)
{
}
