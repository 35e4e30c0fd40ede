#pragma once
// What the program keeps for the company, the user or the company parameters
// it was taken from (a lookup's last choice, the main window's values, the
// update mode this station holds, the status bar's version) lets go of it
// here: a login proper, a change of the company parameters and another
// company made current under the open screens run every step registered, so
// nothing of the former company or parameters outlives them. Each layer
// registers its own step; services' own steps run first.
#include <QString>

#include <functional>

enum class MudancaSessao {
    Login,       // a login proper (any company, any user)
    Parametros,  // the company parameters were changed on this station
    Empresa,     // another company made current while the screens stay open
                 // (a history's document of another company, a step run
                 // there) or the former one given back; the login stays
};

struct TrocaSessao {
    MudancaSessao mudanca = MudancaSessao::Login;
    int empresaAnterior = 0;   // the company current before the change
    int usuarioAnterior = 0;   // the user current before the change
    bool trocouEmpresa() const;
};

using PassoReinicioSessao = std::function<void(const TrocaSessao&)>;

// Registers (or, for a name already registered, replaces) a step; an empty
// function removes it.
void RegistrarReinicioSessao(const QString& nome, PassoReinicioSessao passo);

// Runs, in order of registration, every step for the change: the company
// parameters and the user row are those of EmpresaAtual and UsuarioAtual
// already. A step that fails is logged and the others still run.
void ReiniciarEstadoSessao(const TrocaSessao& troca);

// Makes another company current under the open screens: its parameters are
// read and what belongs to the former company is let go. A company whose
// parameters cannot be read is not made current (the error reaches the
// caller, the former company and its parameters stay).
void MudarEmpresaAtual(int empresa);
