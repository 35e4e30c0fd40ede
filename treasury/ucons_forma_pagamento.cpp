#include "treasury/ucons_forma_pagamento.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_forma_pagamento::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Formas de Pagamento...");
    d.tabela = QStringLiteral("FORMA_PAGAMENTO");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Forma de Pagamento"), 380},
                 {QStringLiteral("TIPO_BAIXA"), QStringLiteral("Tipo"), 90, Qt::AlignCenter}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pelo Nome"), 0, QStringLiteral("n")}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    d.leFiltro = true;
    d.contemComLike = true;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_forma_pagamento::Tfrmcons_forma_pagamento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_forma_pagamento"), declaracao(), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

Tfrmcons_forma_pagamento::Tfrmcons_forma_pagamento(const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_forma_pagamento"), declaracao(), banco, parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

void Tfrmcons_forma_pagamento::screenShown()
{
    // Whatever the caller hands over, the list starts at the first description.
    TextoPesquisa.clear();
    cbordem->setChecked(true);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}
