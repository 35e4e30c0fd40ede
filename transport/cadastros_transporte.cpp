#include "transport/cadastros_transporte.h"
#include "transport/atualizacao_cte.h"
#include "transport/ucad_campos_carta_correcao_cte.h"
#include "transport/ucons_carta_correcao_cte.h"
#include "transport/umov_carta_correcao_cte.h"
#include "transport/umov_manifesto_documento_fiscal.h"
#include "transport/ucons_conhecimento_transporte.h"
#include "transport/umov_conhecimento_transporte.h"
#include "transport/urel_conhecimento_transporte.h"

#include "frames/formularios.h"
#include "transport/umov_documento_exportacao.h"
#include "transport/umov_ebct.h"
#include "transport/umov_emissao_minuta_despacho.h"

DeclaracaoCadastro DeclaracaoCadastroTransporte(const QString& tabela, const QString& rotuloNome,
                                               const QString& classeConsulta, const QString& indiceNome)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = rotuloNome;
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceNome;
    d.campos = {QStringLiteral("NOME")};
    return d;
}

DeclaracaoConsulta DeclaracaoConsultaTransporte(const QString& titulo, const QString& tabela,
                                                const QString& tituloNome)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.descricao = QStringLiteral("NOME");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), tituloNome, 380}};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Ordenar pelo Nome"), Qt::Key_F2}};
    return d;
}

Tfrmcad_navio::Tfrmcad_navio(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_navio"), QStringLiteral("Cadastro dos Navios..."),
                       DeclaracaoCadastroTransporte(QStringLiteral("NAVIO"), QStringLiteral("Nome do Navio"),
                                                    QStringLiteral("Tfrmcons_navio"), QStringLiteral("IDXNOME_NAVIO")),
                       parent)
{
    montar();
}

Tfrmcad_porto::Tfrmcad_porto(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_porto"), QStringLiteral("Cadastro dos Portos..."),
                       DeclaracaoCadastroTransporte(QStringLiteral("PORTO"), QStringLiteral("Nome do Porto"),
                                                    QStringLiteral("Tfrmcons_porto"), QStringLiteral("IDXNOME_PORTO")),
                       parent)
{
    montar();
}

Tfrmcons_navio::Tfrmcons_navio(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_navio"),
                       DeclaracaoConsultaTransporte(QStringLiteral("Consulta dos Navios"), QStringLiteral("NAVIO"),
                                                    QStringLiteral("Nome do Navio")),
                       parent)
{
}

Tfrmcons_porto::Tfrmcons_porto(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_porto"),
                       DeclaracaoConsultaTransporte(QStringLiteral("Consulta dos Portos..."), QStringLiteral("PORTO"),
                                                    QStringLiteral("Nome do Porto")),
                       parent)
{
}

void RegistrarTelasTransport()
{
    RegistrarFormulario<Tfrmcad_navio>(QStringLiteral("Tfrmcad_navio"));
    RegistrarFormulario<Tfrmcad_porto>(QStringLiteral("Tfrmcad_porto"));
    RegistrarFormulario<Tfrmcons_navio>(QStringLiteral("Tfrmcons_navio"));
    RegistrarFormulario<Tfrmcons_porto>(QStringLiteral("Tfrmcons_porto"));
    RegistrarAtualizacaoCte();
    RegistrarFormulario<Tfrmcons_conhecimento_transporte>(QStringLiteral("Tfrmcons_conhecimento_transporte"));
    RegistrarFormulario<Tfrmmov_conhecimento_transporte>(QStringLiteral("Tfrmmov_conhecimento_transporte"));
    RegistrarFormulario<Tfrmrel_conhecimento_transporte>(QStringLiteral("Tfrmrel_conhecimento_transporte"));
    RegistrarFormulario<Tfrmmov_ebct>(QStringLiteral("Tfrmmov_ebct"));
    RegistrarFormulario<Tfrmcons_ebct>(QStringLiteral("Tfrmcons_ebct"));
    RegistrarFormulario<Tfrmmov_documento_exportacao>(QStringLiteral("Tfrmmov_documento_exportacao"));
    RegistrarFormulario<Tfrmmov_emissao_minuta_despacho>(QStringLiteral("Tfrmmov_emissao_minuta_despacho"));
    // Cargo manifests and the catalogue of the correction letters' fields.
    RegistrarFormulario<Tfrmmov_manifesto_documento_fiscal>(QStringLiteral("Tfrmmov_manifesto_documento_fiscal"));
    RegistrarFormulario<Tfrmcad_campos_carta_correcao_cte>(QStringLiteral("Tfrmcad_campos_carta_correcao_cte"));
    RegistrarFormulario<Tfrmcons_campos_carta_correcao_cte>(QStringLiteral("Tfrmcons_campos_carta_correcao_cte"));
    // Correction letters of the CT-e and their lookup.
    RegistrarFormulario<Tfrmmov_carta_correcao_cte>(QStringLiteral("Tfrmmov_carta_correcao_cte"));
    RegistrarFormulario<Tfrmcons_carta_correcao_cte>(QStringLiteral("Tfrmcons_carta_correcao_cte"));
}
