#include "services/sessao.h"

#include "services/erros.h"
#include "services/globais.h"
#include "services/modo_atualizacao.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

struct Passo {
    QString nome;
    PassoReinicioSessao executar;
};

std::vector<Passo>& passos()
{
    static std::vector<Passo> lista;
    return lista;
}

void executarProtegido(const QString& nome, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception& e) {
        GravarLogErro(QStringLiteral("Troca de sessão (") + nome + QStringLiteral("): ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

bool TrocaSessao::trocouEmpresa() const { return empresaAnterior != EmpresaAtual; }

void RegistrarReinicioSessao(const QString& nome, PassoReinicioSessao passo)
{
    auto& lista = passos();
    for (auto it = lista.begin(); it != lista.end(); ++it) {
        if (it->nome != nome)
            continue;
        if (passo)
            it->executar = std::move(passo);
        else
            lista.erase(it);
        return;
    }
    if (passo)
        lista.push_back({nome, std::move(passo)});
}

void ReiniciarEstadoSessao(const TrocaSessao& troca)
{
    // The version shown is the login company's, as its parameters now read.
    if (troca.mudanca != MudancaSessao::Empresa)
        executarProtegido(QStringLiteral("versão"),
                          [] { VersaoSistema = ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO); });
    // Update mode is held for the company it was switched on in: leaving
    // that company ends it there, as ending the program would.
    // The new company's mode is checked as a start in it checks it: another
    // station's ends the program now, this station's own left by a run that
    // never ended is cleared.
    if (troca.mudanca == MudancaSessao::Login && troca.trocouEmpresa())
        executarProtegido(QStringLiteral("modo atualização"), [] {
            LiberarModoAtualizacaoDeOutraEmpresa();
            VerificarModoAtualizacao();
        });
    // A copy: a step may register or remove others while it runs.
    const std::vector<Passo> lista = passos();
    for (const Passo& p : lista)
        executarProtegido(p.nome, [&] { p.executar(troca); });
}

void MudarEmpresaAtual(int empresa)
{
    const int anterior = EmpresaAtual;
    if (empresa == anterior)
        return;
    EmpresaAtual = empresa;
    try {
        AbrirParametrosEmpresa();
    } catch (...) {
        // Never left in a company whose parameters could not be read.
        EmpresaAtual = anterior;
        try {
            AbrirParametrosEmpresa();
        } catch (...) {
            // The company is back; its parameters are read again at the next opening.
        }
        throw;
    }
    ReiniciarEstadoSessao({MudancaSessao::Empresa, anterior, UsuarioAtual});
}
