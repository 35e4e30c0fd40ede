#include "frames/utela_cons_base.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>
#include <QRegularExpression>

QString ColunaDoIndice(const QString& indice, const QString& tabela, const QString& padrao)
{
    const QString nome = indice.trimmed().toUpper();
    const QString sufixo = QLatin1Char('_') + tabela.toUpper();
    if (!nome.startsWith(QLatin1String("IDX")) || !nome.endsWith(sufixo))
        return padrao;
    const QString coluna = nome.mid(3, nome.size() - 3 - sufixo.size());
    static const QRegularExpression valida(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return valida.match(coluna).hasMatch() ? coluna : padrao;
}

namespace {

// Ticks only the box of the order in force (-1: the code order) before the
// first listing.
void ordemInicial(TfrmConsultaBase& tela, int ordem)
{
    for (int i = 0; i < tela.caixasOrdem.size(); ++i)
        tela.caixasOrdem[i]->setChecked(i == ordem);
    tela.janela().definirOrdem(ordem);
}

DeclaracaoConsulta comumTabela(const QString& titulo, const QString& tabela)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.leFiltro = false; // these lookups read no caller's filter
    d.ordenaPeloTitulo = true;
    return d;
}

} // namespace

// ---------------------------------------------------------------- TfrmTela_Cons_Nome

DeclaracaoConsulta TfrmTela_Cons_Nome::declaracaoTabela(const QString& tabela)
{
    DeclaracaoConsulta d = comumTabela(QStringLiteral("Tela de Consulta dos Cadastros..."), tabela);
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380}};
    d.ordens = {{ColunaDoIndice(IndicePesquisaNome, tabela, QStringLiteral("DESCRICAO")),
                 QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    return d;
}

TfrmTela_Cons_Nome::TfrmTela_Cons_Nome(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                       QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), btnnovo(btnNovo)
{
}

TfrmTela_Cons_Nome::TfrmTela_Cons_Nome(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                       const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), banco, parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), btnnovo(btnNovo)
{
}

void TfrmTela_Cons_Nome::screenShown()
{
    ordemInicial(*this, ModoPesquisa == QLatin1String("s") ? -1 : 0);
    TfrmConsultaBase::screenShown();
}

// ---------------------------------------------------------------- Tfrmtela_cons_nome_fantasia

DeclaracaoConsulta Tfrmtela_cons_nome_fantasia::declaracaoTabela(const QString& tabela)
{
    DeclaracaoConsulta d = comumTabela(QStringLiteral("Tela de Consulta de Nome / Fantasia..."), tabela);
    d.descricao = QStringLiteral("NOME");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome"), 300},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia / Sobrenome"), 220}};
    d.ordens = {{ColunaDoIndice(IndicePesquisaNome, tabela, QStringLiteral("NOME")),
                 QStringLiteral("Consultar pelo Nome   ( F2 )"), Qt::Key_F2, QStringLiteral("n")},
                {ColunaDoIndice(IndicePesquisaAlternativo, tabela, QStringLiteral("FANTASIA")),
                 QStringLiteral("Consultar pela Fantasia  ( F3 )"), Qt::Key_F3, QStringLiteral("n")}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    d.teclaOrdemCodigo = Qt::Key_F1;
    return d;
}

Tfrmtela_cons_nome_fantasia::Tfrmtela_cons_nome_fantasia(const QString& nomeFormulario,
                                                         DeclaracaoConsulta declaracao, QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbfantasia(caixasOrdem.value(1)), cbinativo(ckInativos),
      btnnovo(btnNovo)
{
}

Tfrmtela_cons_nome_fantasia::Tfrmtela_cons_nome_fantasia(const QString& nomeFormulario,
                                                         DeclaracaoConsulta declaracao, const db::Database& banco,
                                                         QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), banco, parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbfantasia(caixasOrdem.value(1)), cbinativo(ckInativos),
      btnnovo(btnNovo)
{
}

void Tfrmtela_cons_nome_fantasia::screenShown()
{
    ordemInicial(*this, 0); // always the name order first
    TfrmConsultaBase::screenShown();
}

// ---------------------------------------------------------------- TfrmTela_Cons_Mov_Data

DeclaracaoConsulta TfrmTela_Cons_Mov_Data::declaracaoTabela(const QString& tabela)
{
    DeclaracaoConsulta d =
        comumTabela(QStringLiteral("Tela de Consulta das Movimentações por Data..."), tabela);
    d.chave = QStringLiteral("NUMERO");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90}};
    OrdemConsulta data{ColunaDoIndice(IndicePesquisaData, tabela, QStringLiteral("EMISSAO")),
                       QStringLiteral("Ordenar data"), 0, QStringLiteral("d")};
    data.ignoraLetras = true;
    d.ordens = {{ColunaDoIndice(IndicePesquisaAlternativo, tabela, QStringLiteral("DESCRICAO")),
                 QStringLiteral("Ordenar descrição"), 0, QStringLiteral("n")},
                data};
    d.temNovo = false;
    return d;
}

TfrmTela_Cons_Mov_Data::TfrmTela_Cons_Mov_Data(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                               QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent),
      DBGrid1(grade), cbdescricao(caixasOrdem.value(0)), cbdata(caixasOrdem.value(1))
{
}

TfrmTela_Cons_Mov_Data::TfrmTela_Cons_Mov_Data(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                               const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), banco, parent),
      DBGrid1(grade), cbdescricao(caixasOrdem.value(0)), cbdata(caixasOrdem.value(1))
{
}

void TfrmTela_Cons_Mov_Data::screenShown()
{
    const int ordem = ModoPesquisa == QLatin1String("s") ? -1 : ModoPesquisa == QLatin1String("d") ? 1 : 0;
    ordemInicial(*this, ordem);
    TfrmConsultaBase::screenShown();
}
